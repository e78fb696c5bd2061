#include "TvoDisableControls.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>

namespace {

// The children of an editor are its own parts (the line edit of a spin box
// or combo box, the viewport and scroll bars of a grid), not controls of the
// form: the editor is disabled as a whole.
bool HoldsControls(const QWidget* control)
{
    if (qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QComboBox*>(control))
        return false;
    return !qobject_cast<const QAbstractScrollArea*>(control)
           || qobject_cast<const QScrollArea*>(control);
}

// A plain widget has no modal result; a dialog's is its result code.
int ModalResult(const QWidget* form)
{
    const auto* dialog = qobject_cast<const QDialog*>(form);
    return dialog ? dialog->result() : 0;
}

} // namespace

// Should disabling fail half-way, the base destructor still restores the
// cursor as the error leaves.
TvoDisableControls::TvoDisableControls(QWidget* form)
    : TvoScreenCursorChanger(QCursor(Qt::WaitCursor)), form_(form)
{
    DisableControlsRecursive(form);
    form->repaint();
}

TvoDisableControls::~TvoDisableControls()
{
    if (ModalResult(form_) != 0)
        return;
    // Clicks and keys that queued up during the operation must reach the
    // controls while they are still disabled.
    QCoreApplication::processEvents();
    for (const QPointer<QWidget>& control : disabledControls_) {
        if (control)
            control->setEnabled(true);
    }
}

void TvoDisableControls::DisableControlsRecursive(QWidget* control)
{
    // The control's own flag: isEnabled() also turns false under a disabled
    // container.
    if (control->testAttribute(Qt::WA_ForceDisabled))
        return;
    if (qobject_cast<QLabel*>(control) || qobject_cast<QStatusBar*>(control))
        return;
    if (HoldsControls(control)) {
        const auto children = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            // A window parented to the form is a form of its own.
            if (!child->isWindow())
                DisableControlsRecursive(child);
        }
    }
    if (control == form_ || qobject_cast<QGroupBox*>(control) || control->isWindow())
        return;
    disabledControls_.Add(control);
    control->setEnabled(false);
}

void TvoDisableControls::EnableWhenFinished(QWidget* control)
{
    if (disabledControls_.IndexOf(control) < 0)
        disabledControls_.Add(control);
}

void TvoDisableControls::MaintainDisabled(QWidget* control)
{
    const int index = disabledControls_.IndexOf(control);
    if (index >= 0)
        disabledControls_.Delete(index);
}

void TvoDisableControls::MaintainAllDisabled()
{
    disabledControls_.Clear();
}

void TvoDisableControls::SetEnabledWhenFinished(QWidget* control, bool enabled)
{
    if (enabled)
        EnableWhenFinished(control);
    else
        MaintainDisabled(control);
}
