#include "TArquivosRecentes.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kChave = QStringLiteral("arquivos/recentes");

// The file itself; a path that leads nowhere now is compared as written.
QString Identidade(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    const QString canonico = info.canonicalFilePath();
    return canonico.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonico;
}

// Newest first, each file once, at most `maximo`.
QStringList SemRepetidos(const QStringList& arquivos, qsizetype maximo)
{
    QStringList lista;
    QStringList identidades;
    for (const QString& arquivo : arquivos) {
        if (lista.size() == maximo)
            break;
        if (arquivo.trimmed().isEmpty())
            continue;
        const QString identidade = Identidade(arquivo);
        if (identidades.contains(identidade))
            continue;
        identidades << identidade;
        lista << arquivo;
    }
    return lista;
}

// As kept, which a hand may have edited: a single text reads as a list of one.
QStringList Guardados()
{
    return QSettings().value(kChave).toStringList();
}

} // namespace

QStringList TArquivosRecentes::Lista() const
{
    return SemRepetidos(Guardados(), kMaximo);
}

void TArquivosRecentes::Acrescentar(const QString& arquivo)
{
    // Cleaned once, with the new file first.
    Gravar(SemRepetidos(QStringList{QDir::cleanPath(QFileInfo(arquivo).absoluteFilePath())} + Guardados(), kMaximo));
}

bool TArquivosRecentes::DescartarSeSumiu(const QString& arquivo)
{
    if (QFileInfo::exists(arquivo))
        return false;
    const QString identidade = Identidade(arquivo);
    QStringList lista = Lista();
    lista.removeIf([&identidade](const QString& outro) { return Identidade(outro) == identidade; });
    Gravar(lista);
    return true;
}

void TArquivosRecentes::Limpar()
{
    QSettings().remove(kChave);
}

void TArquivosRecentes::Gravar(const QStringList& lista)
{
    QSettings().setValue(kChave, lista);
}
