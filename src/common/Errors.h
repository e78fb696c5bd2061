#pragma once

#include <QString>

#include <exception>

// The error kinds every layer raises. The general error carries a text the
// user reads; the silent abort carries none and the top level swallows it.

class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override;

private:
    QString message_;
    QByteArray utf8_;
};

// Abandons the current operation; nothing is shown.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The user stopped a long piece of work; silent as any abort.
class ECancelado : public EAbort {
public:
    const char* what() const noexcept override { return "Operation cancelled"; }
};

// A text that does not convert to the wanted type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A position or index outside its range.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// A programming error caught at run time.
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// A table operation that the table's state does not allow.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A write to an open device that failed, with the system's error number;
// whoever knows the file says which, as ErroDeGravacao does.
class EEscrita : public Exception {
public:
    explicit EEscrita(int numeroDoSistema);
    int NumeroDoSistema() const noexcept { return numero_; }

private:
    int numero_;
};

[[noreturn]] void Abort();

// A write to the file that failed with the system's error number: a full
// disk is said as such ("Não há espaço no disco para gravar X."), any other
// failure with the text given followed by the file's name.
[[noreturn]] void ErroDeGravacao(const char* texto, const QString& arquivo, int numeroDoSistema);
QString DescreverErroDeGravacao(const char* texto, const QString& arquivo, int numeroDoSistema);
