#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The products of the price history, found by the words of their names:
// accents and letter case folded as the item search folds them, word order
// free, a shortened word ("SER.", "DESCART.") matching the whole one.
// Rare words weigh more than common ones, and a different number
// ("5 ML" and "10 ML") makes two names different products.
//
// Built once from the distinct products (name and unit), never from every
// offer; a search gathers the products of its unit that share a word not
// too common with the name, and scores the most promising in full.
class TIndiceSemelhanca {
public:
    struct Achado {
        int produto = -1;
        // In (0, 1]: 1 for the same words.
        double pontuacao = 0;
    };

    // The similarity a product needs to be suggested.
    static constexpr double kLimiar = 0.8;

    // Products are numbered in the order they are added.
    void Adicionar(const QString& nome, const QString& unidade);
    // Weighs the words; after it, no product is added.
    void Concluir();

    // The product of the same unit whose name is most like this one, when
    // it reaches the threshold.
    std::optional<Achado> Procurar(const QString& nome, const QString& unidade) const;

    // The words a name is compared by.
    static std::vector<std::string> Palavras(const QString& nome);

private:
    struct Palavra {
        std::string texto;
        double peso = 0;
        bool numero = false;
    };
    struct Consulta;

    Consulta Preparar(const QString& nome, const QString& unidade) const;
    double Pontuar(const Consulta& consulta, int produto) const;
    int Termo(const std::string& palavra) const;

    // Sorted, so that the words a shortened one begins are one range.
    std::vector<Palavra> vocabulario_;
    // Product -> its words (indexes of vocabulario_), and the reverse.
    std::vector<std::vector<int>> termos_;
    std::vector<std::vector<int>> produtosDoTermo_;
    // The sum of each product's word weights.
    std::vector<double> pesos_;
    std::vector<int> unidades_;
    std::vector<QString> nomesDeUnidade_;
    // Words of each product until Concluir numbers them.
    std::vector<std::vector<std::string>> pendentes_;
    // A word found in more products than this only scores the candidates
    // rarer words brought.
    size_t limiteComum_ = 0;
    // Per search: the score each product has gathered so far.
    mutable std::vector<double> acumulado_;
    mutable std::vector<char> tocado_;
    // The best a word of the search gave each product: valid where the
    // product's stamp is the word's.
    mutable std::vector<double> melhorDaPalavra_;
    mutable std::vector<unsigned> carimboDoProduto_;
    mutable unsigned carimbo_ = 0;
};
