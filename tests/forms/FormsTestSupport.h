#pragma once

#include <QApplication>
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
