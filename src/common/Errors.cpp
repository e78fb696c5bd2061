#include "Errors.h"

#include <cerrno>

Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8())
{
}

const char* Exception::what() const noexcept
{
    return utf8_.constData();
}

void Abort()
{
    throw EAbort();
}

void ErroDeGravacao(const char* texto, const QString& arquivo, int numeroDoSistema)
{
    if (numeroDoSistema == ENOSPC || numeroDoSistema == EDQUOT)
        throw Exception(QStringLiteral("Não há espaço no disco para gravar %1.").arg(arquivo));
    throw Exception(QString::fromUtf8(texto) + arquivo);
}
