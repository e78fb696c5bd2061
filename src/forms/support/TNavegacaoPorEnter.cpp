#include "TNavegacaoPorEnter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool GuardaOEnter(const QWidget& controle)
{
    if (qobject_cast<const QAbstractItemView*>(&controle) || qobject_cast<const QPlainTextEdit*>(&controle)
        || qobject_cast<const QTextEdit*>(&controle))
        return true;
    const auto* lista = qobject_cast<const QComboBox*>(&controle);
    return lista && lista->view()->isVisible();
}

} // namespace

TNavegacaoPorEnter::TNavegacaoPorEnter(QWidget& janela) : QObject(&janela), janela_(janela)
{
    // The window sees the key before any of its controls.
    qApp->installEventFilter(this);
}

bool TNavegacaoPorEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(event);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers outras = tecla->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!enter || outras != Qt::NoModifier || !watched->isWidgetType())
        return false;
    const auto* controle = static_cast<QWidget*>(watched);
    // A key the focused control ignored travels on to its parents: it was
    // the control's to keep.
    if (controle != QApplication::focusWidget() || controle->window() != &janela_ || GuardaOEnter(*controle))
        return false;
    // The window moves the focus on Tab before its controls see it.
    const bool voltar = tecla->modifiers() & Qt::ShiftModifier;
    QKeyEvent tab(QEvent::KeyPress, voltar ? Qt::Key_Backtab : Qt::Key_Tab,
                  voltar ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(&janela_, &tab);
    return true;
}
