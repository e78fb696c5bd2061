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

QByteArray LerArquivoComum(const QString& arquivo, qint64 limite)
{
    // Looked at before it is opened: opening a pipe waits for a writer.
    const QFileInfo info(arquivo);
    if (info.exists() && !info.isFile())
        throw Exception(QStringLiteral("%1 não é um arquivo comum.").arg(info.fileName()));
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(info.fileName()));
    return file.read(std::min(info.size(), limite));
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
    TvoGravacaoSegura gravacao(destino);
    try {
        QIODevice& saida = gravacao.Abrir();
        if (saida.write(assinatura) != assinatura.size())
            throw Exception(QStringLiteral("Erro ao tentar gravar o arquivo: %1").arg(destino));
        gravacao.Concluir();
    } catch (const Exception& erro) {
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
    const QByteArray conteudo = LerArquivoComum(arquivo);
    return VerificarDestacado(LerArquivoComum(p7s, kMaiorAssinatura + 1), {conteudo});
}
