#pragma once

#include <QString>

#include <array>

// The columns of the prices spreadsheet, in their order. The supplier fills
// the columns marked so; the key columns find the item again on import.
struct TColunaPlanilha {
    enum class Papel { Chave, Informativa, Preenchida, Total };
    enum class Tipo { Texto, Codigo, Numero };

    const char* titulo;   // UTF-8
    const char* campo;    // the items table's field; none for the total
    Papel papel;
    Tipo tipo;
    double largura;       // in characters

    QString Titulo() const { return QString::fromUtf8(titulo); }
    QString Campo() const { return QString::fromLatin1(campo); }
    bool Preenchida() const { return papel == Papel::Preenchida; }
    // What an import keeps of a row: the keys, the filled values, and the
    // numbers, whose marks tell a CSV file's decimal mark. The long texts
    // to read are left in the file.
    bool Importada() const { return papel == Papel::Chave || Preenchida() || tipo == Tipo::Numero; }
};

namespace ColunasPlanilha {

using P = TColunaPlanilha::Papel;
using T = TColunaPlanilha::Tipo;

inline constexpr std::array<TColunaPlanilha, 14> kColunas{{
    {"Lote", "CODLOTE", P::Chave, T::Codigo, 6},
    {"Nome do lote", "NOMELOTE", P::Informativa, T::Texto, 30},
    {"Item", "ITEM", P::Chave, T::Codigo, 6},
    {"Produto", "NOMEPRODUTO", P::Informativa, T::Texto, 40},
    {"Descrição", "DESCRICAO", P::Informativa, T::Texto, 60},
    {"Qtde.", "QTDE", P::Informativa, T::Numero, 12},
    {"Unid.", "UNIDADE", P::Informativa, T::Texto, 8},
    {"Preço máximo", "PRECOMAXIMO", P::Informativa, T::Numero, 14},
    {"Marca", "MARCA", P::Preenchida, T::Texto, 24},
    {"Modelo", "MODELO", P::Preenchida, T::Texto, 24},
    {"Preço unitário", "PRECOUNITARIO", P::Preenchida, T::Numero, 14},
    {"Registro Anvisa", "REGISTROANVISA", P::Preenchida, T::Texto, 18},
    {"CNPJ do fabricante", "CNPJFABRICANTE", P::Preenchida, T::Texto, 20},
    {"Preço total", "", P::Total, T::Numero, 16},
}};

inline constexpr int kLote = 0;
inline constexpr int kItem = 2;
inline constexpr int kQuantidade = 5;
inline constexpr int kPrecoMaximo = 7;
inline constexpr int kPrecoUnitario = 10;
inline constexpr int kTotal = 13;

// A title as the import compares it: no accents, no case, single spaces,
// so that "PRECO  UNITARIO" still names the unit price.
QString TituloComparavel(const QString& titulo);

// The text without the apostrophe the CSV put before a text a spreadsheet
// would take for a formula (PareceFormula).
QString SemApostrofo(const QString& texto);

} // namespace ColunasPlanilha
