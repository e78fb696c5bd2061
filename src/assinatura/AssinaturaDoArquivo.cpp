/*
 * Signs a file with a detached CMS signature kept beside it as NAME.p7s, and checks a file against
 * that signature. Every read goes through AbrirArquivoComum, which refuses a name that exists but
 * is not a regular file before opening it. AssinarArquivo reads the file whole, signs its bytes
 * and writes the .p7s through TvoGravacaoSegura, calling Abrir then Concluir. VerificarArquivo
 * gives VerificarDestacado the .p7s bytes and the opened file with the range from 0 to its size.
 */
#include "AssinaturaDoArquivo.h"

#include "Errors.h"
#include "TAssinaturaCms.h"
#include "TvoGravacaoSegura.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A signature holds a few certificates: anything this large is not one.
constexpr qint64 kMaiorAssinatura = 1 << 20;

} // namespace

void AbrirArquivoComum(QFile& arquivo)
{
    // Looked at before it is opened: opening a pipe waits for a writer.
    const QFileInfo info(arquivo.fileName());
    // A name that does not exist passes this check and is refused by open() below instead.
    if (info.exists() && !info.isFile())
        throw Exception(QStringLiteral("%1 não é um arquivo comum.").arg(info.fileName()));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(info.fileName()));
}

QByteArray LerArquivoComum(const QString& arquivo, qint64 limite)
{
    QFile file(arquivo);
    AbrirArquivoComum(file);
    // The size bounds the read, so a file that grows while it is read is still read only up to the
    // size it had when opened.
    return file.read(std::min(file.size(), limite));
}

bool NomeOcupado(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // isSymLink() catches a dangling link, for which exists() is false because it follows the
    // link.
    return info.exists() || info.isSymLink();
}

QString ArquivoDaAssinatura(const QString& arquivo)
{
    return arquivo + QStringLiteral(".p7s");
}

void AssinarArquivo(const TCredencial& credencial, const QString& arquivo)
{
    const QByteArray conteudo = LerArquivoComum(arquivo);
    const QByteArray assinatura = AssinarDestacado(credencial, {conteudo}, THoraDaAssinatura::NosAtributos);
    const QString destino = ArquivoDaAssinatura(arquivo);
    TvoGravacaoSegura gravacao(destino, TvoGravacaoSegura::Nome::Derivado);
    try {
        QIODevice& saida = gravacao.Abrir();
        if (saida.write(assinatura) != assinatura.size())
            throw Exception(QStringLiteral("Erro ao tentar gravar o arquivo: %1").arg(destino));
        gravacao.Concluir();
    } catch (const Exception& erro) {
        // Any failure while writing is reported once, with the destination, the cause and the safe
        // save's state at that moment.
        throw Exception(QStringLiteral("Não foi possível gravar a assinatura em %1.\n%2\n%3")
                            .arg(destino, erro.Message(), TvoGravacaoSegura::DescreverSituacao(gravacao.Situacao())));
    }
}

TVerificacaoCms VerificarArquivo(const QString& arquivo)
{
    const QString p7s = ArquivoDaAssinatura(arquivo);
    if (!QFileInfo::exists(p7s)) {
        TVerificacaoCms semAssinatura;
        semAssinatura.problema = QStringLiteral("O arquivo %1 não tem assinatura (%2).")
                                     .arg(QFileInfo(arquivo).fileName(), QFileInfo(p7s).fileName());
        return semAssinatura;
    }
    QFile conteudo(arquivo);
    AbrirArquivoComum(conteudo);
    // One byte past kMaiorAssinatura is read, so an oversized .p7s arrives longer than the limit
    // instead of cut to exactly it.
    return VerificarDestacado(LerArquivoComum(p7s, kMaiorAssinatura + 1), conteudo, {{0, conteudo.size()}});
}
