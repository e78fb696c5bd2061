#include "TLinhasDaPagina.h"

#include "Brancos.h"

#include <algorithm>

namespace {

constexpr float kMesmaLinha = 0.5F;

template <class Texto>
struct TLinha {
    float y = 0;  // of its topmost text
    std::vector<Texto> textos;
};

// Sorts the texts into lines, top to bottom, each left to right; Item
// gives the page item a text stands for.
template <class Texto, class Item>
std::vector<TLinha<Texto>> Agrupar(std::vector<Texto> textos, Item&& item)
{
    std::stable_sort(textos.begin(), textos.end(),
                     [&](const Texto& a, const Texto& b) { return item(a).y < item(b).y; });
    std::vector<TLinha<Texto>> linhas;
    float anterior = 0;
    for (Texto& texto : textos) {
        // Each text is measured against the one above it, so a line whose
        // texts spread a little is not split.
        const float y = item(texto).y;
        if (linhas.empty() || y - anterior >= kMesmaLinha)
            linhas.push_back({y, {}});
        linhas.back().textos.push_back(std::move(texto));
        anterior = y;
    }
    for (TLinha<Texto>& linha : linhas)
        std::stable_sort(linha.textos.begin(), linha.textos.end(),
                         [&](const Texto& a, const Texto& b) { return item(a).x < item(b).x; });
    return linhas;
}

} // namespace

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina)
{
    std::vector<const TItemPagina*> textos;
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && !TrimBrancos(item.texto).isEmpty())
            textos.push_back(&item);
    std::vector<TLinhaDaPagina> linhas;
    const auto item = [](const TItemPagina* texto) -> const TItemPagina& { return *texto; };
    for (auto& linha : Agrupar(std::move(textos), item))
        linhas.push_back({linha.y, std::move(linha.textos)});
    return linhas;
}

std::vector<TRegistroDaPagina> RegistrosDaPagina(const TPagina& pagina)
{
    std::vector<TValorDaLinha> valores;
    for (const TItemPagina& item : pagina.itens) {
        if (item.tipo != TItemPagina::Tipo::Texto)
            continue;
        // A wrapped text's next line follows its line before in the page.
        if (item.continuacao != TContinuacao::Nenhuma && !valores.empty()) {
            QString& valor = valores.back().texto;
            if (item.continuacao == TContinuacao::Espaco)
                valor += u' ';
            valor += item.texto;
            continue;
        }
        valores.push_back({&item, item.texto});
    }
    std::vector<TRegistroDaPagina> registros;
    const auto item = [](const TValorDaLinha& valor) -> const TItemPagina& { return *valor.item; };
    for (auto& linha : Agrupar(std::move(valores), item)) {
        const auto temTexto = [](const TValorDaLinha& valor) { return !TrimBrancos(valor.texto).isEmpty(); };
        const bool algumTexto = std::any_of(linha.textos.begin(), linha.textos.end(), temTexto);
        if (algumTexto)
            registros.push_back({linha.y, std::move(linha.textos)});
    }
    return registros;
}
