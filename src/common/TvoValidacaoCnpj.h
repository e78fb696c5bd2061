#pragma once

#include "TvoValidacaoDocumento.h"

#include <utility>

// A company's taxpayer number (CNPJ): 14 digits, written 99.999.999/9999-99.
class TvoValidacaoCnpj : public TvoValidacaoDocumento {
public:
    // With messages on, every Validar ends with "CNPJ Válido !!!" or
    // "CNPJ Inválido !!!".
    explicit TvoValidacaoCnpj(bool mostrarMensagens);

    bool ValidarCnpj(TvoString texto) { return CarregarTexto(std::move(texto)); }
    bool ValidarCnpj(double numero) { return CarregarNumero(numero); }
};
