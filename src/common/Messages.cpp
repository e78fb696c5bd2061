/*
 * Routes every message through one installed handler, by default one writing to stderr; each
 * function builds a request with its kind and caption and returns or compares the chosen button.
 */
#include "Messages.h"

#include "Errors.h"

#include <cstdio>

namespace {

ConsoleInteraction consoleInteraction;
// Starts on the console handler, so a message shown before any handler is installed still goes to
// stderr.
InteractionHandler* installedHandler = &consoleInteraction;

int Ask(MessageKind kind, const char* caption, const QString& text)
{
    return installedHandler->Show({kind, QString::fromUtf8(caption), text});
}

} // namespace

InteractionHandler* InstallInteractionHandler(InteractionHandler* handler)
{
    InteractionHandler* previous = installedHandler;
    // nullptr falls back to the console handler, so installedHandler is never null.
    installedHandler = handler ? handler : &consoleInteraction;
    return previous;
}

int DefaultAnswer(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmacao:
        return mrNo;
    case MessageKind::SimNaoCancelar:
        return mrYes;
    case MessageKind::Informacao:
    case MessageKind::Aviso:
    case MessageKind::Erro:
        break;
    }
    return mrOk;
}

int ConsoleInteraction::Show(const MessageRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", request.caption.toUtf8().constData(),
                 request.text.toUtf8().constData());
    return DefaultAnswer(request.kind);
}

bool MsgConfirmacao(const QString& message)
{
    // Any answer other than Yes, Cancel included, counts as No.
    return Ask(MessageKind::Confirmacao, "Confirmação", message) == mrYes;
}

int MsgSimNaoCancelar(const QString& message)
{
    return Ask(MessageKind::SimNaoCancelar, "Confirmação", message);
}

void MsgAviso(const QString& message)
{
    Ask(MessageKind::Informacao, "Informação", message);
}

void Avisar(const QString& message)
{
    Ask(MessageKind::Aviso, "Aviso", message);
    // After the warning, the operation is abandoned with a silent abort.
    Abort();
}

void MsgErro(const QString& message)
{
    Ask(MessageKind::Erro, "Erro", message);
}

void ShowMessage(const QString& message)
{
    Ask(MessageKind::Informacao, "Proposta", message);
}
