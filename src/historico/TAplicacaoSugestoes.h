#pragma once

#include "TSugestoesHistorico.h"

#include <QString>

#include <functional>
#include <vector>

class TProposta;

// An offer that could not go into its item, and why.
struct TRecusaSugestao {
    int lote = 0;
    int item = 0;
    QString motivo;
};

// Puts the chosen offers into their items through the same rules as typing
// them: a price above the maximum is refused, or taken only when `confirmar`
// says so, asked as typing asks. Marks the proposal changed; saves nothing.
class TAplicacaoSugestoes {
public:
    using Confirmacao = std::function<bool(const QString& pergunta)>;

    TAplicacaoSugestoes(TProposta& proposta, Confirmacao confirmar);

    void Aplicar(const std::vector<TSugestaoHistorico>& escolhidas);
    void Aplicar(const TOfertaHistorico& oferta);   // into the current item

    int Aplicadas() const { return aplicadas_; }
    const std::vector<TRecusaSugestao>& Recusadas() const { return recusadas_; }
    // What was applied, and each offer not applied with its reason.
    QString Resumo() const;

private:
    TProposta& proposta_;
    Confirmacao confirmar_;
    int aplicadas_ = 0;
    std::vector<TRecusaSugestao> recusadas_;
};
