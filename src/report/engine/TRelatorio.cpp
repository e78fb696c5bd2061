/*
 * Collects one run's pages into a vector, in the order the run hands them over, and shows this
 * report in the registered preview window.
 */
#include "TRelatorio.h"

#include "Errors.h"
#include "TInterfacePrevia.h"

std::vector<TPagina> TRelatorio::ProduzirTodas()
{
    std::vector<TPagina> paginas;
    Produzir([&paginas](TPagina&& pagina) { paginas.push_back(std::move(pagina)); });
    return paginas;
}

void TRelatorio::PreviewModal()
{
    TInterfacePrevia* previa = InterfacePrevia();
    if (!previa)
        throw Exception(QStringLiteral("Não há uma janela de visualização de relatórios."));
    previa->ShowModal(*this);
}
