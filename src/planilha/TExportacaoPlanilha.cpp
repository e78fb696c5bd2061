/*
 * Exports a proposal's items as a prices spreadsheet, choosing CSV or XLSX by the file's
 * extension. The whole content is built in memory before the safe save is opened, and only then
 * written and concluded. Any Exception along the way is raised again as one message holding the
 * file, the cause and the save's situation.
 */
#include "TExportacaoPlanilha.h"

#include "Errors.h"
#include "TItensPlanilha.h"
#include "TvoGravacaoSegura.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

namespace {

// The XLSX library writes to a path of its own choosing; its file is made
// in a private folder and then copied into the safe save.
QByteArray PlanilhaXlsx(const TItensPlanilha& itens, bool permiteUltrapassarMaximo)
{
    // The folder and the file the library writes in it are removed once this function returns, so
    // the bytes are read out before then.
    const QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Exception(QStringLiteral("Não foi possível criar uma pasta temporária."));
    const QString caminho = pasta.filePath(QStringLiteral("planilha.xlsx"));
    GravarPlanilhaXlsx(itens, permiteUltrapassarMaximo, caminho);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Erro ao tentar ler o arquivo: %1").arg(caminho));
    return arquivo.readAll();
}

} // namespace

void ExportarPlanilha(TProposta& proposta, const QString& arquivo)
{
    const QString extensao = QFileInfo(arquivo).suffix().toLower();
    if (extensao != QLatin1String("xlsx") && extensao != QLatin1String("csv"))
        throw Exception(QStringLiteral("A planilha deve ter a extensão .xlsx ou .csv: %1").arg(arquivo));

    TvoGravacaoSegura gravacao(arquivo);
    try {
        // Built in full before Abrir: a failure while gathering or rendering the items leaves the
        // safe save unopened.
        QByteArray conteudo;
        {
            const TItensPlanilha itens(proposta);
            conteudo = extensao == QLatin1String("csv") ? PlanilhaCsv(itens)
                                                        : PlanilhaXlsx(itens, proposta.PermiteUltrapassarPrecoMax());
        }
        QIODevice& saida = gravacao.Abrir();
        // A short write counts as a failure, so Concluir is never reached with partial content.
        if (saida.write(conteudo) != conteudo.size())
            throw Exception(QStringLiteral("Erro ao tentar gravar o arquivo: %1").arg(arquivo));
        gravacao.Concluir();
    } catch (const Exception& erro) {
        throw Exception(QStringLiteral("Não foi possível gravar a planilha em %1.\n%2\n%3")
                            .arg(arquivo, erro.Message(), TvoGravacaoSegura::DescreverSituacao(gravacao.Situacao())));
    }
}
