#pragma once

#include "MessageBoxes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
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

// Answers, from inside its own event loop, the first modal window of the
// type that opens while it lives. The window may open inside a key press or
// from a commit queued after it: Esperar lets that happen.
template <class Janela>
class QuandoAbrir {
public:
    explicit QuandoAbrir(std::function<void(Janela&)> responder)
    {
        QObject::connect(&vigia_, &QTimer::timeout, [this, responder] {
            if (auto* janela = qobject_cast<Janela*>(QApplication::activeModalWidget())) {
                vigia_.stop();
                vista_ = true;
                responder(*janela);
            }
        });
        vigia_.start(0);
    }
    QuandoAbrir(const QuandoAbrir&) = delete;
    QuandoAbrir& operator=(const QuandoAbrir&) = delete;

    // True once the window was shown and answered.
    bool Esperar()
    {
        for (int i = 0; i < 200 && !vista_; ++i)
            QTest::qWait(10);
        QCoreApplication::processEvents();
        return vista_;
    }

private:
    QTimer vigia_;
    bool vista_ = false;
};

// Answers a real box by a key, Alt+S for "Sim", with the box active as the
// window manager makes it (accelerators need that), and waits for it to close.
inline void ResponderPeloTeclado(QMessageBox& box, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::AltModifier)
{
    QApplication::setActiveWindow(&box);
    QTest::keyClick(&box, tecla, modificadores);
    for (int i = 0; i < 100 && box.isVisible(); ++i)
        QTest::qWait(20);
    if (box.isVisible()) {
        ADD_FAILURE() << "a tecla não fechou a caixa";
        box.reject();
    }
}

// Real message boxes for its lifetime, as the program shows them; the first
// one that opens is answered from inside its own event loop.
class CaixaReal {
public:
    explicit CaixaReal(std::function<void(QMessageBox&)> responder)
        : anterior_(InstallInteractionHandler(&caixas_)), caixa_(std::move(responder))
    {
    }
    ~CaixaReal() { InstallInteractionHandler(anterior_); }
    CaixaReal(const CaixaReal&) = delete;
    CaixaReal& operator=(const CaixaReal&) = delete;

    // True once the box was shown and answered.
    bool Esperar() { return caixa_.Esperar(); }

private:
    MessageBoxInteraction caixas_;
    InteractionHandler* anterior_;
    QuandoAbrir<QMessageBox> caixa_;
};

// Real message boxes for its lifetime; every one that opens is answered
// from inside its own event loop, and must be closed by the answer.
class CaixasReais {
public:
    explicit CaixasReais(std::function<void(QMessageBox&)> responder) : anterior_(InstallInteractionHandler(&caixas_))
    {
        QObject::connect(&vigia_, &QTimer::timeout, [this, responder] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible())
                return;
            ++vistas_;
            responder(*caixa);
        });
        vigia_.start(0);
    }
    ~CaixasReais() { InstallInteractionHandler(anterior_); }
    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

    int Vistas() const { return vistas_; }

private:
    MessageBoxInteraction caixas_;
    InteractionHandler* anterior_;
    QTimer vigia_;
    int vistas_ = 0;
};
