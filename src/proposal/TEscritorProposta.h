#pragma once

#include <QString>

#include <array>
#include <vector>

class TDataSet;
class TField;
class TProposta;
class TvoTextFile;

// Writes the whole proposal as a bid file: header, items, supplier,
// requirement markers and partners, every value followed by "|".
class TEscritorProposta {
public:
    explicit TEscritorProposta(TProposta& proposta);
    void Escrever(TvoTextFile& arquivo);

    // The current row of each table as its line of the file.
    QString LinhaHeader() const { return Linha(header_); }
    QString LinhaProduto() const { return Linha(produto_); }
    QString LinhaFornecedor() const { return Linha(fornecedor_); }
    QString LinhaSocio() const { return Linha(socio_); }

private:
    enum class Forma {
        Texto,           // as stored
        SeisDigitos,     // "000000"
        Lote,            // "000"
        Valor,           // "#######0.00##"
        ComBarra,        // "|" as #124
        ComQuebras,      // CR, LF and "|" as #13, #10, #124
        CodigoProduto,   // group.subgroup.product
    };
    struct Coluna {
        Forma forma;
        std::array<const TField*, 3> campos;
    };
    using Colunas = std::vector<Coluna>;

    static Colunas Resolver(const TDataSet& tabela, std::initializer_list<std::pair<const char*, Forma>> colunas);
    static QString Linha(const Colunas& colunas);
    void EscreverSecao(TvoTextFile& arquivo, const char* nome, TDataSet& tabela, const Colunas& colunas) const;

    TProposta& proposta_;
    Colunas header_;
    Colunas produto_;
    Colunas fornecedor_;
    Colunas socio_;
};
