#pragma once

#include "DataSet.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The items of every lot, in the order the user meets them (lots as listed,
// items as the lot shows them), ready to be found: by any part of the item
// number, name, description, brand or model, ignoring letter case and
// accents; or as the next item without a price. Also counts the priced
// items of each lot.
//
// Built once per load from the unfiltered items table; an item posted later
// is read again alone. Each search is one pass over the folded texts, kept
// as compact UTF-8 in one block.
class TPesquisaItens {
public:
    struct Item {
        int lote = 0;
        int numero = 0;
        // Shares the table's text.
        QString nome;
        TBookmark linha;
        bool cotado = false;
    };

    struct Resultado {
        // Every item that matches.
        int total = 0;
        // The first of them (at most the limit asked for), as indexes of Itens.
        std::vector<int> itens;
    };

    struct Contagem {
        int cotados = 0;
        int itens = 0;
    };

    // Every posted item, whatever the lot filter shows; the lots table gives
    // the order of the lots. An item of no listed lot is left out: no page
    // can show it.
    void Construir(TDataSet& produtos, TDataSet& lotes);
    void Esvaziar();
    // The current row of the items table, as just posted: brand, model and
    // price.
    void AtualizarItem(TDataSet& produtos);

    // The items with every word of the text somewhere in them; an empty
    // text finds nothing.
    Resultado Pesquisar(const QString& texto, int limite) const;
    // The first item without a price after the item at `depois` (-1: from
    // the first item), going round from the last to the first item, and
    // reaching `depois` itself last. None when every item has a price.
    std::optional<int> ProximoSemPreco(int depois) const;

    int Count() const { return static_cast<int>(itens_.size()); }
    const Item& operator[](int indice) const { return itens_[static_cast<size_t>(indice)]; }
    // The index of the item in that row; -1 when it is not indexed.
    int Indice(const TBookmark& linha) const;
    // The index of the lot's first item; -1 when the lot has none.
    int PrimeiroDoLote(int lote) const;
    Contagem ContagemDoLote(int lote) const;

    // A price is an amount above zero; empty or zero is none.
    static bool Cotado(double preco) { return preco > 0; }

private:
    struct Campos;
    void Marcar(int indice, bool cotado);

    std::vector<Item> itens_;
    // Number, name and description of each item, which never change, one
    // after another; item i spans [inicio_[i], inicio_[i + 1]).
    std::string fixo_;
    std::vector<size_t> inicio_;
    // Brand and model, which the user edits.
    std::vector<std::string> editavel_;
    // Row of the items table -> index of its item; -1 for none.
    std::vector<int> indiceDaLinha_;
    std::unordered_map<int, Contagem> contagens_;
    std::unordered_map<int, int> primeiroDoLote_;
};
