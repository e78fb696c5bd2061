#pragma once

#include "TvoValidacaoDocumento.h"

#include <utility>

// A person's taxpayer number (CPF): 11 digits, written 999.999.999-99.
class TvoValidacaoCpf : public TvoValidacaoDocumento {
public:
    // With messages on, every Validar ends with "CPF Válido !!!" or
    // "CPF Inválido !!!".
    explicit TvoValidacaoCpf(bool mostrarMensagens);

    bool ValidarCpf(TvoString texto) { return CarregarTexto(std::move(texto)); }
    bool ValidarCpf(double numero) { return CarregarNumero(numero); }
};
