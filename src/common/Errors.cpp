/*
 * Builds the error objects and turns a failed write's system error number into the text the user
 * reads.
 */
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

EEscrita::EEscrita(int numeroDoSistema)
    : Exception(QStringLiteral("Erro ao tentar gravar o arquivo.")), numero_(numeroDoSistema)
{
}

QString DescreverErroDeGravacao(const char* texto, const QString& arquivo, int numeroDoSistema)
{
    if (numeroDoSistema == ENOSPC || numeroDoSistema == EDQUOT)
        return QStringLiteral("Não há espaço no disco para gravar %1.").arg(arquivo);
    return QString::fromUtf8(texto) + arquivo;
}

void ErroDeGravacao(const char* texto, const QString& arquivo, int numeroDoSistema)
{
    throw Exception(DescreverErroDeGravacao(texto, arquivo, numeroDoSistema));
}
