#pragma once

#include "DataSet.h"
#include "TOfertaHistorico.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class THistoricoPrecos;
class TIndiceSemelhanca;
class TProposta;

enum class TTipoSugestao {
    MesmoProduto,   // same product code, unit and entity
    MesmoNome,      // same folded product name and unit
    Semelhante,     // similar name and description, with a score
};

// The best earlier offer for an item without a price.
struct TSugestaoHistorico {
    int lote = 0;
    int item = 0;
    TBookmark linha;
    QString nome;
    TTipoSugestao tipo = TTipoSugestao::MesmoProduto;
    // 1 for the exact kinds; the similarity, in (0, 1], for "semelhante".
    double pontuacao = 1;
    // The latest offer of the matched product: brand, model, price, ANVISA
    // registry, maker's CNPJ, where and when.
    TOfertaHistorico ultima;
    int ofertas = 0;
    double menorPreco = 0;
    double maiorPreco = 0;
};

// "mesmo produto", "mesmo nome", "semelhante".
QString DescreverTipo(TTipoSugestao tipo);

// Suggestions for every unpriced item of a proposal, and the earlier offers
// of one item, from the price history.
class TSugestoesHistorico {
public:
    explicit TSugestoesHistorico(THistoricoPrecos& historico);
    ~TSugestoesHistorico();
    TSugestoesHistorico(const TSugestoesHistorico&) = delete;
    TSugestoesHistorico& operator=(const TSugestoesHistorico&) = delete;

    // One suggestion per unpriced item that has one, in the order the user
    // meets the items. Empty with Erro() when the history failed.
    std::vector<TSugestaoHistorico> Sugerir(TProposta& proposta);
    // Every earlier offer of the product the current item matches, newest
    // first.
    std::vector<TOfertaHistorico> HistoricoDoItem(TProposta& proposta);
    const QString& Erro() const { return erro_; }

private:
    struct ItemComparado;

    static ItemComparado Comparado(TProposta& proposta, int linha);
    // The best offer for each item: the same product, else the same name,
    // else a similar name; each kind looked up for all items at once.
    std::vector<std::optional<TSugestaoHistorico>> Casar(const std::vector<ItemComparado>& itens);
    // The distinct products of the history, indexed at the first item that
    // needs them: while this object lives.
    const TIndiceSemelhanca& Indice();

    THistoricoPrecos& historico_;
    QString erro_;
    std::unique_ptr<TIndiceSemelhanca> indice_;
    // Each indexed product's folded name and unit, as the history keeps them.
    std::vector<std::pair<QString, QString>> produtosDoIndice_;
};
