#include "TExportacaoProposta.h"

#include "Errors.h"
#include "TEscritorPdf.h"
#include "TrelPropos.h"
#include "TvoGravacaoSegura.h"

#include <QIODevice>

#include <optional>

namespace {

void GravarInteiro(const QString& arquivo, TEscritorPdf& pdf)
{
    TvoGravacaoSegura gravacao(arquivo);
    try {
        pdf.Gravar(gravacao.Abrir());
        gravacao.Concluir();
    } catch (const Exception& erro) {
        throw Exception(QStringLiteral("Não foi possível gravar o relatório em %1.\n%2\n%3")
                            .arg(arquivo, erro.Message(), TvoGravacaoSegura::DescreverSituacao(gravacao.Situacao())));
    }
}

} // namespace

void ExportarPropostaPdf(TProposta& proposta, const QString& arquivo, bool somenteItensCotados)
{
    TrelPropos relatorio(proposta);
    relatorio.SomenteItensCotados = somenteItensCotados;
    // Each page goes into the PDF as soon as it is made and is dropped.
    std::optional<TEscritorPdf> pdf;
    relatorio.Produzir([&](TPagina&& pagina) {
        if (!pdf)
            pdf.emplace(relatorio.Produtor().Folha());
        pdf->AdicionarPagina(pagina);
    });
    GravarInteiro(arquivo, *pdf);
}
