#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Answers the modal window that the code under test is about to open, from
// inside that window's own event loop.
inline void QuandoModalAbrir(std::function<void(QWidget&)> responder)
{
    QTimer::singleShot(0, [responder] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "nenhuma janela modal aberta";
            return;
        }
        responder(*modal);
    });
}

// Types as the user does, key by key, into the control.
inline void Digitar(QWidget& controle, const QString& texto)
{
    for (const QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&controle, &press);
    }
}

// One key pressed in the control, through the application's event filters.
inline void Tecla(QWidget& controle, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, tecla, modificadores);
    QApplication::sendEvent(&controle, &press);
}
