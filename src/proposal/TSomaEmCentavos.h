#pragma once

#include <cmath>

// A sum of item amounts in whole cents. Each amount is below
// TProposta::kLimiteValorItem (10^15 cents), so 128 bits hold the sum of any
// number of items a bid file can carry: a total never wraps.
class TSomaEmCentavos {
public:
    void Adicionar(double valor) { centavos_ += static_cast<Centavos>(std::llround(valor * 100.0)); }
    double Valor() const { return static_cast<double>(centavos_) / 100.0; }

private:
    __extension__ using Centavos = __int128;
    Centavos centavos_ = 0;
};
