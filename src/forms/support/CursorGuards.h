#pragma once

#include <QCursor>
#include <QGuiApplication>

// Sets the cursor of a target (anything with cursor() and setCursor(), such
// as a widget) for the life of the guard and puts the old one back after.
template <class Target>
class TTemplateCursorChanger {
public:
    TTemplateCursorChanger(Target& target, const QCursor& cursor)
        : savedCursor_(target.cursor()), target_(target)
    {
        target_.setCursor(cursor);
    }
    ~TTemplateCursorChanger() { target_.setCursor(savedCursor_); }

    TTemplateCursorChanger(const TTemplateCursorChanger&) = delete;
    TTemplateCursorChanger& operator=(const TTemplateCursorChanger&) = delete;

private:
    QCursor savedCursor_;
    Target& target_;
};

// The screen cursor is Qt's application override cursor, which is a stack and
// not a property: remembering the current cursor means leaving it on the stack
// under ours, and restoring it means popping the one we pushed. Guards live on
// the stack, so they pop in reverse order and stay balanced, and the cursor
// from before the first guard (no override) comes back by itself.
template <>
class TTemplateCursorChanger<QGuiApplication> {
public:
    TTemplateCursorChanger(QGuiApplication& /*screen*/, const QCursor& cursor)
    {
        QGuiApplication::setOverrideCursor(cursor);
    }
    ~TTemplateCursorChanger() { QGuiApplication::restoreOverrideCursor(); }

    TTemplateCursorChanger(const TTemplateCursorChanger&) = delete;
    TTemplateCursorChanger& operator=(const TTemplateCursorChanger&) = delete;
};

class TvoScreenCursorChanger : public TTemplateCursorChanger<QGuiApplication> {
public:
    explicit TvoScreenCursorChanger(const QCursor& cursor)
        : TTemplateCursorChanger(*qGuiApp, cursor)
    {
    }
};
