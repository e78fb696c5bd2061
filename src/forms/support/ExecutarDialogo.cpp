#include "ExecutarDialogo.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

int ExecutarDialogo(QDialog& dialogo)
{
    const QPointer<QWidget> foco = QApplication::focusWidget();
    const int resultado = dialogo.exec();
    // Nothing of the caller's is open as a popup while a modal dialog runs.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    if (foco && foco->isVisible())
        foco->setFocus(Qt::PopupFocusReason);
    return resultado;
}
