/*
 * Tests the RAII cursor guards. The widget guard sets a widget's cursor and restores the earlier
 * shape when it is destroyed. The screen guard sets an application override cursor and removes it
 * on destruction, so nested guards unwind in stack order and leave no override behind.
 */
#include "CursorGuards.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The shape of the screen cursor; no override reads as the arrow.
Qt::CursorShape ScreenShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(CursorGuards, WidgetCursorIsSetForTheGuardsLifeThenRestored)
{
    QWidget widget;
    widget.setCursor(Qt::IBeamCursor);
    {
        TTemplateCursorChanger<QWidget> guard(widget, QCursor(Qt::WaitCursor));
        EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
}

TEST(CursorGuards, NestedScreenGuardsRestoreInTurnAndLeaveNoOverride)
{
    // The test starts with no override, so the final nullptr check shows that both guards removed
    // what they added.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        TvoScreenCursorChanger outer(QCursor(Qt::WaitCursor));
        EXPECT_EQ(ScreenShape(), Qt::WaitCursor);
        {
            TvoScreenCursorChanger inner(QCursor(Qt::PointingHandCursor));
            EXPECT_EQ(ScreenShape(), Qt::PointingHandCursor);
        }
        EXPECT_EQ(ScreenShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorGuards, ScreenCursorIsRestoredWhenAnErrorPasses)
{
    // The throw leaves the guard's scope before the catch runs, so only its destructor can clear
    // the override.
    try {
        TvoScreenCursorChanger guard(QCursor(Qt::WaitCursor));
        throw std::runtime_error("falha");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
