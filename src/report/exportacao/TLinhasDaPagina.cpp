#include "TLinhasDaPagina.h"

#include "Brancos.h"

#include <algorithm>

namespace {

constexpr float kMesmaLinha = 0.5F;

} // namespace

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina)
{
    std::vector<const TItemPagina*> textos;
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && !TrimBrancos(item.texto).isEmpty())
            textos.push_back(&item);
    std::stable_sort(textos.begin(), textos.end(),
                     [](const TItemPagina* a, const TItemPagina* b) { return a->y < b->y; });
    std::vector<TLinhaDaPagina> linhas;
    float anterior = 0;
    for (const TItemPagina* texto : textos) {
        // Each text is measured against the one above it, so a line whose
        // texts spread a little is not split.
        if (linhas.empty() || texto->y - anterior >= kMesmaLinha)
            linhas.push_back({texto->y, {}});
        linhas.back().textos.push_back(texto);
        anterior = texto->y;
    }
    for (TLinhaDaPagina& linha : linhas)
        std::stable_sort(linha.textos.begin(), linha.textos.end(),
                         [](const TItemPagina* a, const TItemPagina* b) { return a->x < b->x; });
    return linhas;
}
