#include "TLinhasDaPagina.h"

#include "Brancos.h"

#include <algorithm>

namespace {

constexpr float kMesmaLinha = 0.5F;

// Sorts the texts into lines, each left to right; every line is handed to
// the caller's function as the positions of its texts.
template <class Linha>
void Agrupar(const std::vector<const TItemPagina*>& textos, Linha&& linha)
{
    std::vector<std::size_t> ordem(textos.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return textos[a]->y < textos[b]->y; });
    std::vector<std::size_t> atual;
    const auto concluir = [&] {
        if (atual.empty())
            return;
        std::stable_sort(atual.begin(), atual.end(),
                         [&](std::size_t a, std::size_t b) { return textos[a]->x < textos[b]->x; });
        linha(textos[atual.front()]->y, atual);
        atual.clear();
    };
    float anterior = 0;
    for (const std::size_t i : ordem) {
        // Each text is measured against the one above it, so a line whose
        // texts spread a little is not split.
        if (!atual.empty() && textos[i]->y - anterior >= kMesmaLinha)
            concluir();
        atual.push_back(i);
        anterior = textos[i]->y;
    }
    concluir();
}

} // namespace

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina)
{
    std::vector<const TItemPagina*> textos;
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && !TrimBrancos(item.texto).isEmpty())
            textos.push_back(&item);
    std::vector<TLinhaDaPagina> linhas;
    Agrupar(textos, [&](float y, const std::vector<std::size_t>& posicoes) {
        TLinhaDaPagina& linha = linhas.emplace_back();
        linha.y = y;
        for (const std::size_t i : posicoes)
            linha.textos.push_back(textos[i]);
    });
    return linhas;
}

std::vector<TRegistroDaPagina> RegistrosDaPagina(const TPagina& pagina)
{
    std::vector<const TItemPagina*> textos;
    std::vector<QString> valores;
    for (const TItemPagina& item : pagina.itens) {
        if (item.tipo != TItemPagina::Tipo::Texto)
            continue;
        // A wrapped text's next line follows its line before in the page.
        if (item.continuacao != TContinuacao::Nenhuma && !textos.empty()) {
            if (item.continuacao == TContinuacao::Espaco)
                valores.back() += u' ';
            valores.back() += item.texto;
            continue;
        }
        textos.push_back(&item);
        valores.push_back(item.texto);
    }
    std::vector<TRegistroDaPagina> registros;
    Agrupar(textos, [&](float y, const std::vector<std::size_t>& posicoes) {
        const bool algumTexto = std::any_of(posicoes.begin(), posicoes.end(), [&](std::size_t i) {
            return !TrimBrancos(valores[i]).isEmpty();
        });
        if (!algumTexto)
            return;
        TRegistroDaPagina& registro = registros.emplace_back();
        registro.y = y;
        for (const std::size_t i : posicoes)
            registro.valores.push_back({textos[i], valores[i]});
    });
    return registros;
}
