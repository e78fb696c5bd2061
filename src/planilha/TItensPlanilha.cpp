/*
 * Builds, once at construction, the order in which the proposal's products become spreadsheet
 * rows, and then answers each cell by mapping the row to a stored record position. The constructor
 * resolves a field for each column whose role is not Total. It then stable-sorts record positions
 * by lot and item. Valor and Destacado index ordem_ with the row.
 */
#include "TItensPlanilha.h"

#include <algorithm>

using ColunasPlanilha::kColunas;

TItensPlanilha::TItensPlanilha(TProposta& proposta) : proposta_(proposta), todos_(proposta)
{
    TDataSet& produtos = proposta_.mdProdutos;
    produtos.CheckBrowseMode();
    // Columns with the Total role keep a null pointer in campos_, so Valor computes kTotal instead
    // of reading a field.
    for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
        if (kColunas[coluna].papel != TColunaPlanilha::Papel::Total)
            campos_[coluna] = &produtos.FieldByName(kColunas[coluna].Campo());
    }
    const TField& lote = *campos_[ColunasPlanilha::kLote];
    const TField& item = *campos_[ColunasPlanilha::kItem];
    struct Chave {
        int lote;
        int item;
        int posicao;
    };
    std::vector<Chave> chaves;
    chaves.reserve(static_cast<size_t>(produtos.RecordCount()));
    for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao)
        chaves.push_back({produtos.StoredValueAt(posicao, lote).toInt(), produtos.StoredValueAt(posicao, item).toInt(),
                          posicao});
    // Stable, so records with the same lot and item keep their dataset order; keys
    // (2,1),(1,5),(1,5) at positions 0,1,2 give ordem_ 1,2,0.
    std::stable_sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
        return a.lote != b.lote ? a.lote < b.lote : a.item < b.item;
    });
    ordem_.reserve(chaves.size());
    for (const Chave& chave : chaves)
        ordem_.push_back(chave.posicao);
}

QVariant TItensPlanilha::Valor(int linha, int coluna) const
{
    // linha is not range-checked: it must be below Quantidade().
    const int posicao = ordem_[static_cast<size_t>(linha)];
    const TDataSet& produtos = proposta_.mdProdutos;
    if (coluna == ColunasPlanilha::kTotal)
        return TProposta::ValorItem(
            produtos.StoredValueAt(posicao, *campos_[ColunasPlanilha::kQuantidade]).toDouble(),
            produtos.StoredValueAt(posicao, *campos_[ColunasPlanilha::kPrecoUnitario]).toDouble());
    return produtos.StoredValueAt(posicao, *campos_[static_cast<size_t>(coluna)]);
}

bool TItensPlanilha::Destacado(int linha) const
{
    return proposta_.ProdutoDestacado(ordem_[static_cast<size_t>(linha)]);
}
