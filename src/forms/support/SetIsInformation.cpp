/*
 * Switches a control between editable and display-only by trying its kinds in a fixed order: combo
 * and date editors, text editors, check boxes, then TGrupoOpcoes. The first match handles it, and
 * any other control throws an Exception with its object name. Each helper returns false on a type
 * mismatch so the next can try.
 */
#include "SetIsInformation.h"

#include "Errors.h"
#include "TGrupoOpcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Display-only controls wear the button-face colour, editable ones the usual
// editor background.
void PaintBackground(QWidget* control, QPalette::ColorRole role, bool information)
{
    // The palette the application gives this widget class, not the widget's own, so switching back
    // restores the standard editor colour; other roles keep the widget's values.
    const QPalette system = QApplication::palette(control);
    QPalette palette = control->palette();
    palette.setColor(role, system.color(information ? QPalette::Button : QPalette::Base));
    control->setPalette(palette);
}

// Click focus keeps the text selectable while Tab passes the control by.
Qt::FocusPolicy TextFocus(bool information)
{
    return information ? Qt::ClickFocus : Qt::StrongFocus;
}

template <class TextEditor>
bool SetTextInformation(QWidget* control, bool information)
{
    auto* editor = qobject_cast<TextEditor*>(control);
    if (!editor)
        return false;
    // Read-only instead of disabled keeps the text selectable; enabling afterwards undoes any
    // earlier disabling.
    editor->setReadOnly(information);
    editor->setFocusPolicy(TextFocus(information));
    PaintBackground(editor, QPalette::Base, information);
    editor->setEnabled(true);
    return true;
}

bool SetTextLikeInformation(QWidget* control, bool information)
{
    // QLineEdit, QPlainTextEdit and QTextEdit are unrelated classes, so at most one cast succeeds
    // and || stops there.
    return SetTextInformation<QLineEdit>(control, information)
           || SetTextInformation<QPlainTextEdit>(control, information)
           || SetTextInformation<QTextEdit>(control, information);
}

// The radio group stays readable and enabled; its options merely stop taking
// clicks and focus, so the choice cannot change.
bool SetRadioGroupInformation(QWidget* control, bool information)
{
    auto* group = qobject_cast<TGrupoOpcoes*>(control);
    if (!group)
        return false;
    group->SetSomenteLeitura(information);
    // Without auto-fill the group does not paint its Window colour, so the change would not show.
    group->setAutoFillBackground(true);
    PaintBackground(group, QPalette::Window, information);
    group->setEnabled(true);
    return true;
}

bool IsGreyedWhenInformation(const QWidget* control)
{
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QDateTimeEdit*>(control);
}

} // namespace

void SetIsInformation(QWidget* control, bool information)
{
    if (IsGreyedWhenInformation(control)) {
        control->setEnabled(!information);
        return;
    }
    if (SetTextLikeInformation(control, information))
        return;
    if (qobject_cast<QCheckBox*>(control)) {
        control->setEnabled(!information);
        return;
    }
    if (SetRadioGroupInformation(control, information))
        return;
    throw Exception(QStringLiteral("O controle ") + control->objectName()
                    + QStringLiteral(" não possui \"IsInformation\"."));
}
