/*
 * Finds the user guide relative to the running program's folder and opens it through a replaceable
 * function, the desktop's URL handler by default. The user gets a warning instead when the file is
 * missing or no viewer starts.
 */
#include "TGuiaDoUsuario.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

TGuiaDoUsuario::TGuiaDoUsuario()
    : arquivo(QDir::cleanPath(QCoreApplication::applicationDirPath()
                              + QStringLiteral("/../share/doc/proposta/manual.html"))),
      abrir(&QDesktopServices::openUrl)
{
}

void TGuiaDoUsuario::Mostrar() const
{
    if (!QFileInfo(arquivo).isFile()) {
        MsgAviso(QStringLiteral("O guia do usuário não foi encontrado em %1.").arg(QDir::toNativeSeparators(arquivo)));
        return;
    }
    if (!abrir(QUrl::fromLocalFile(arquivo)))
        MsgAviso(QStringLiteral("Não foi possível abrir o guia do usuário (%1): nenhum programa para mostrá-lo foi "
                                "iniciado.")
                     .arg(QDir::toNativeSeparators(arquivo)));
}
