/*
 * Streams a report's pages into an exporter. The exporter is started from the report's sheet when
 * the first page arrives, fed every page, and then finished.
 */
#include "TExportacaoProposta.h"

#include "TExportador.h"
#include "TrelPropos.h"

void ExportarProposta(TProposta& proposta, TExportador& exportador, bool somenteItensCotados)
{
    TrelPropos relatorio(proposta);
    relatorio.SomenteItensCotados = somenteItensCotados;
    bool iniciado = false;
    relatorio.Produzir([&](TPagina&& pagina) {
        // Iniciar waits for the first page so that the report's sheet is known; a report that
        // yields no pages reaches Concluir without Iniciar.
        if (!iniciado) {
            exportador.Iniciar(relatorio.Produtor().Folha());
            iniciado = true;
        }
        exportador.AdicionarPagina(pagina);
    });
    exportador.Concluir();
}
