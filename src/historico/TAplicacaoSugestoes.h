#pragma once

#include "TSugestoesHistorico.h"

#include <QString>

#include <functional>
#include <optional>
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
    struct Alteracao;

    // The offer's values checked as typing them would be; none when one is
    // refused, with the reason kept.
    std::optional<Alteracao> Conferir(const TBookmark& linha, int lote, int item, const TOfertaHistorico& oferta);
    // Asks about prices above the maximum, then fills every item left, the
    // lot total summed once at the end.
    void Gravar(std::vector<Alteracao>& alteracoes);

    TProposta& proposta_;
    Confirmacao confirmar_;
    int aplicadas_ = 0;
    std::vector<TRecusaSugestao> recusadas_;
};
