#pragma once

#include <QString>

// Questions and notices to the user. The functions never draw anything:
// they hand the message to the installed interaction handler (message boxes
// in the windows, a script in the tests, stderr in the command-line tool).

enum class MessageKind {
    Confirmacao,       // Yes/No, No is the default
    SimNaoCancelar,    // Yes/No/Cancel, Yes is the default
    Informacao,        // OK, information icon
    Aviso,             // OK, warning icon
    Erro,              // OK, error icon: an error that ended an operation
};

// Dialog result codes, as the callers compare them.
enum MessageResult : int {
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

struct MessageRequest {
    MessageKind kind;
    QString caption;
    QString text;
};

class InteractionHandler {
public:
    virtual ~InteractionHandler() = default;
    // Shows the message and returns the chosen button as a MessageResult.
    virtual int Show(const MessageRequest& request) = 0;
};

// Installs the handler (not owned) and returns the previous one. Passing
// nullptr restores the default, which writes to stderr and answers with the
// default button.
InteractionHandler* InstallInteractionHandler(InteractionHandler* handler);

// Writes every message to stderr and answers with the default button.
class ConsoleInteraction : public InteractionHandler {
public:
    int Show(const MessageRequest& request) override;
};

int DefaultAnswer(MessageKind kind);

bool MsgConfirmacao(const QString& message);
int MsgSimNaoCancelar(const QString& message);
void MsgAviso(const QString& message);
[[noreturn]] void Avisar(const QString& message);
// Shows an error that escaped an operation, titled "Erro".
void MsgErro(const QString& message);
// A plain notice under the program's name.
void ShowMessage(const QString& message);
