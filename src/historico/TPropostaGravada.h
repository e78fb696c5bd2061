#pragma once

#include "TOfertaHistorico.h"

#include <QString>

#include <vector>

class TProposta;

// What the history keeps of a saved proposal, read off it at once: the
// recording may then run on another thread while the user goes on editing.
struct TPropostaGravada {
    QString entidade;
    int licitacao = 0;
    int exercicio = 0;
    QString tipo;
    // The supplier's; empty while the supplier is not filled in.
    QString cnpjFornecedor;
    // The priced items, with the item's fields only.
    std::vector<TOfertaHistorico> ofertas;

    // The procurement's header, the supplier and the priced items of every
    // lot; the header must be loaded.
    static TPropostaGravada Da(TProposta& proposta);
};
