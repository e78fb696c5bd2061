#pragma once

#include "CursorGuards.h"
#include "TypedList.h"

#include <QPointer>
#include <QWidget>

// Greys out a form's controls, under the hourglass, while a long operation
// runs, and gives back exactly the controls it took when it goes out of scope.
class TvoDisableControls : public TvoScreenCursorChanger {
public:
    explicit TvoDisableControls(QWidget* form);
    ~TvoDisableControls();

    TvoDisableControls(const TvoDisableControls&) = delete;
    TvoDisableControls& operator=(const TvoDisableControls&) = delete;

    void DisableControlsRecursive(QWidget* control);
    void EnableWhenFinished(QWidget* control);
    void MaintainDisabled(QWidget* control);
    void MaintainAllDisabled();
    void SetEnabledWhenFinished(QWidget* control, bool enabled);

private:
    TypedList<QPointer<QWidget>> disabledControls_;
    QPointer<QWidget> form_;
};
