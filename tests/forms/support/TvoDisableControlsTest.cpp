/*
 * Tests for a scope guard that, while alive, shows the wait cursor and disables a window's input
 * controls, then restores them. Form builds a widget tree of a label, containers, editors,
 * buttons, a status bar and a child dialog. The tests check which widgets are disabled during the
 * guard's life and how its list calls change the final state. They also check that queued events
 * run before anything is enabled again, and that a dialog with a result is left disabled.
 */
#include "TvoDisableControls.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// A form laid out like the supplier window's: a label, a group box holding
// two editors, a panel with a combo box, buttons (one already disabled), a
// status bar and a dialog of its own.
struct Form {
    explicit Form(QWidget& window) : form(window)
    {
        lblNome = new QLabel(QStringLiteral("Nome"), &form);
        gbEndereco = new QGroupBox(&form);
        edtRua = new QLineEdit(gbEndereco);
        edtBairro = new QLineEdit(gbEndereco);
        pnlBanco = new QWidget(&form);
        cbBanco = new QComboBox(pnlBanco);
        pnlInativo = new QWidget(&form);
        // A panel disabled up front, so its editor is disabled only through its parent.
        pnlInativo->setEnabled(false);
        edtInativo = new QLineEdit(pnlInativo);
        btnGravar = new QPushButton(&form);
        // Disabled before the guard; unless the list says otherwise it stays disabled afterwards.
        btnGravar->setEnabled(false);
        btnSair = new QPushButton(&form);
        sbStatus = new QStatusBar(&form);
        dlgFilho = new QDialog(&form);
    }

    QWidget& form;
    QLabel* lblNome;
    QGroupBox* gbEndereco;
    QLineEdit* edtRua;
    QLineEdit* edtBairro;
    QWidget* pnlBanco;
    QComboBox* cbBanco;
    QWidget* pnlInativo;
    QLineEdit* edtInativo;
    QPushButton* btnGravar;
    QPushButton* btnSair;
    QStatusBar* sbStatus;
    QDialog* dlgFilho;
};

Qt::CursorShape ScreenShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // With no override cursor the screen shows the normal arrow.
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(TvoDisableControls, DisablesTheEditorsUnderTheHourglassAndGivesBackWhatItTook)
{
    QWidget window;
    Form f(window);
    {
        TvoDisableControls guard(&window);
        EXPECT_EQ(ScreenShape(), Qt::WaitCursor);
        // The window, label, status bar, group box and dialog stay enabled; editors, the combo,
        // the panel and the buttons are disabled.
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(f.lblNome->isEnabled());
        EXPECT_TRUE(f.sbStatus->isEnabled());
        EXPECT_TRUE(f.gbEndereco->isEnabled());
        EXPECT_TRUE(f.dlgFilho->isEnabled());
        for (QWidget* control : std::initializer_list<QWidget*>{f.edtRua, f.edtBairro, f.cbBanco, f.pnlBanco, f.btnSair})
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    // Leaving the scope removes the override cursor.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{f.lblNome, f.gbEndereco, f.edtRua, f.edtBairro, f.pnlBanco, f.cbBanco,
                             f.btnSair, f.sbStatus})
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(f.btnGravar->isEnabled());
    // The disabled panel was not entered: its editor keeps its own state.
    EXPECT_FALSE(f.pnlInativo->isEnabled());
    // isEnabledTo checks the editor's own flag relative to its disabled parent, showing that the
    // guard left it alone.
    EXPECT_TRUE(f.edtInativo->isEnabledTo(f.pnlInativo));
}

struct ChangeCase {
    const char* name;
    std::function<void(TvoDisableControls&, Form&)> change;
    bool edtRua;
    bool btnGravar;
    bool btnSair;
};

TEST(TvoDisableControls, ChangesToTheListDecideWhatIsEnabledAtTheEnd)
{
    // The bools are the final states of edtRua, btnGravar and btnSair. Calling EnableWhenFinished
    // twice still ends enabled. After MaintainAllDisabled, only a control added back afterwards is
    // enabled again.
    const ChangeCase cases[] = {
        {"no change", [](TvoDisableControls&, Form&) {}, true, false, true},
        {"MaintainDisabled", [](TvoDisableControls& g, Form& f) { g.MaintainDisabled(f.edtRua); },
         false, false, true},
        {"SetEnabledWhenFinished false",
         [](TvoDisableControls& g, Form& f) { g.SetEnabledWhenFinished(f.edtRua, false); }, false, false,
         true},
        {"EnableWhenFinished on a control disabled before",
         [](TvoDisableControls& g, Form& f) {
             g.EnableWhenFinished(f.btnGravar);
             g.EnableWhenFinished(f.btnGravar);
         },
         true, true, true},
        {"SetEnabledWhenFinished true",
         [](TvoDisableControls& g, Form& f) { g.SetEnabledWhenFinished(f.btnGravar, true); }, true, true,
         true},
        {"MaintainAllDisabled", [](TvoDisableControls& g, Form&) { g.MaintainAllDisabled(); }, false,
         false, false},
        {"MaintainAllDisabled then EnableWhenFinished",
         [](TvoDisableControls& g, Form& f) {
             g.MaintainAllDisabled();
             g.EnableWhenFinished(f.btnSair);
         },
         false, false, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so no state carries over.
        QWidget window;
        Form f(window);
        {
            TvoDisableControls guard(&window);
            c.change(guard, f);
        }
        EXPECT_EQ(f.edtRua->isEnabled(), c.edtRua);
        EXPECT_EQ(f.btnGravar->isEnabled(), c.btnGravar);
        EXPECT_EQ(f.btnSair->isEnabled(), c.btnSair);
    }
}

TEST(TvoDisableControls, PendingEventsRunWhileTheControlsAreStillDisabled)
{
    QWidget window;
    Form f(window);
    bool ran = false;
    bool enabledWhenRun = true;
    {
        TvoDisableControls guard(&window);
        // A call queued while the guard is alive runs as the guard ends but before re-enabling, so
        // it sees btnSair still disabled.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                ran = true;
                enabledWhenRun = f.btnSair->isEnabled();
            },
            Qt::QueuedConnection);
    }
    EXPECT_TRUE(ran);
    EXPECT_FALSE(enabledWhenRun);
    EXPECT_TRUE(f.btnSair->isEnabled());
}

TEST(TvoDisableControls, WithAModalResultNothingIsEnabledButTheCursorIsRestored)
{
    QDialog dialog;
    Form f(dialog);
    bool ran = false;
    {
        TvoDisableControls guard(&dialog);
        QMetaObject::invokeMethod(&dialog, [&] { ran = true; }, Qt::QueuedConnection);
        // An accepted result makes the guard skip pending events and re-enabling, and only restore
        // the cursor.
        dialog.setResult(QDialog::Accepted);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ran);
    for (QWidget* control : std::initializer_list<QWidget*>{f.edtRua, f.edtBairro, f.cbBanco, f.btnSair})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The queued call is not left behind for a later test.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
