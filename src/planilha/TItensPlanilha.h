#pragma once

#include "TColunasPlanilha.h"
#include "TProposta.h"

#include <QVariant>

#include <array>
#include <vector>

// Every item of the proposal in lot and item order, as the spreadsheet's
// rows show them. The lot filter stays off while it lives.
class TItensPlanilha {
public:
    explicit TItensPlanilha(TProposta& proposta);

    int Quantidade() const { return static_cast<int>(ordem_.size()); }
    // The stored value of a column (none for an empty cell); the total is
    // the item amount as the program computes it.
    QVariant Valor(int linha, int coluna) const;
    // Needs the ANVISA registry or the manufacturer's CNPJ.
    bool Destacado(int linha) const;

private:
    TProposta& proposta_;
    TProdutosSemFiltro todos_;
    std::array<const TField*, ColunasPlanilha::kColunas.size()> campos_{};
    std::vector<int> ordem_;
};
