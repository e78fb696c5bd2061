#pragma once

#include <QString>

#include <array>
#include <string_view>

// The record lines of the bid file, one table per section, columns in file
// order: the field each value belongs to, the form it is written in and
// the separator that follows it. The reader, the writer and the
// preparation of item lines all walk these tables.
namespace LayoutArquivo {

enum class Forma : unsigned char {
    Texto,       // as stored; read as the field's type
    SeisDigitos, // "000000"
    Lote,        // "000"; read as an integer even when empty
    Valor,       // "#######0.00##"; read with thousands points dropped
    ComBarra,    // "|" as #124
    ComQuebras,  // CR, LF and "|" as #13, #10, #124
};

struct Coluna {
    const char16_t* campo;
    Forma forma = Forma::Texto;
    char separador = '|';

    // The field's name over the table's own text: looking a field up for
    // every column of every load costs no copy.
    QString Campo() const
    {
        return QString::fromRawData(reinterpret_cast<const QChar*>(campo),
                                    static_cast<qsizetype>(std::u16string_view(campo).size()));
    }
};

inline constexpr std::array<Coluna, 11> kColunasHeader = {{
    {u"CODENTIDADE", Forma::SeisDigitos}, {u"NOMEENTIDADE"}, {u"CODLICITACAO", Forma::SeisDigitos}, {u"EXERCICIO"},
    {u"CODTIPOLICITACAO"}, {u"NATUREZAPROCEDIMENTO"}, {u"FLAGVALIDADEPROPOSTA"}, {u"FLAGPRAZOENTREGA"},
    {u"ULTRAPASSARPRECOMAX"}, {u"CODTIPOAPURACAO"}, {u"OBRIGATORIOCONTABANCO"},
}};

// The product code is one value of three parts joined by ".".
inline constexpr std::array<Coluna, 19> kColunasProduto = {{
    {u"CODLOTE", Forma::Lote}, {u"NOMELOTE"}, {u"ITEM"}, {u"CODGRUPO", Forma::Texto, '.'},
    {u"CODSUBGRUPO", Forma::Texto, '.'}, {u"CODPRODUTO"}, {u"NOMEPRODUTO", Forma::ComBarra},
    {u"QTDE", Forma::Valor}, {u"UNIDADE"}, {u"MARCA", Forma::ComBarra}, {u"PRECOUNITARIO", Forma::Valor},
    {u"PRECOMAXIMO", Forma::Valor}, {u"DESCRICAO", Forma::ComQuebras},
    {u"DESCRICAOCOMPLEMENTAR", Forma::ComQuebras}, {u"MODELO", Forma::ComBarra}, {u"REGISTROANVISA"},
    {u"FLAGEXIGEREGISTROANVISA"}, {u"CNPJFABRICANTE"}, {u"FLAGEXIGECNPJFABRICANTE"},
}};

// Supplier and partner values are text written as stored. City and state
// are separate columns; the tables join them into one city/state value
// when reading.
inline constexpr std::array<Coluna, 56> kColunasFornecedor = {{
    {u"NOME"}, {u"CNPJ"}, {u"ENDERECO"}, {u"NUMERO"}, {u"COMPLEMENTO"}, {u"BAIRRO"}, {u"CIDADE"}, {u"UF"}, {u"CEP"},
    {u"EMAIL"}, {u"TELEFONE"}, {u"FAX"}, {u"CELULAR"}, {u"INSCRICAOESTADUAL"}, {u"INSCRICAOMUNICIPAL"},
    {u"NOMECONTADOR"}, {u"TELEFONECONTADOR"}, {u"NOMEREPRESENTANTE"}, {u"CPFREPRESENTANTE"}, {u"RGREPRESENTANTE"},
    {u"ENDERECOREPRESENTANTE"}, {u"NUMEROREPRESENTANTE"}, {u"COMPLEMENTOREPRESENTANTE"}, {u"BAIRROREPRESENTANTE"},
    {u"CIDADEREPRESENTANTE"}, {u"UFREPRESENTANTE"}, {u"CEPREPRESENTANTE"}, {u"EMAILREPRESENTANTE"},
    {u"TELEFONEREPRESENTANTE"}, {u"BANCO"}, {u"AGENCIA"}, {u"DIGITOAGENCIA"}, {u"NOMEAGENCIA"}, {u"CIDADEAGENCIA"},
    {u"UFAGENCIA"}, {u"CONTA"}, {u"DIGITOCONTA"}, {u"DATAABERTURACONTA"}, {u"TIPOPESSOAFORNECEDOR"},
    {u"VALIDADEPROPOSTA"}, {u"PRAZOENTREGA"}, {u"UNIDADEPRAZOENTREGA"}, {u"MICROPEQEMPRESA"}, {u"DSRGEMISSOR"},
    {u"DSRGUF"}, {u"DTEMISSAORG"}, {u"TPSEXO"}, {u"NRTITULOELEITORZONA"}, {u"NRTITULOELEITORSECAO"},
    {u"NRTITULOELEITOR"}, {u"NRTITULOELEITORDIGITO"}, {u"NRREGISTROCNH"}, {u"DTPRIMEIRACNH"}, {u"DTEMISSAOCNH"},
    {u"DTVALIDADECNH"}, {u"TPMODELOCNH"},
}};

// The longest line of a bid file is an item line, and its two descriptions
// make nearly all of it: no item is described in more than a million
// characters (some 400 printed pages), and each character takes at most four
// bytes in the file ("|" is written "#124"). The other 17 values fit in
// 4 KiB: their fields keep at most 100 characters, 400 bytes escaped, and a
// number is a few dozen digits. A longer line is no bid file's.
inline constexpr long kMaiorDescricao = 1L << 20;
inline constexpr long kMaiorLinha = 2 * 4 * kMaiorDescricao + 4096;

// Columns always present; the personal documents after them may be missing.
inline constexpr int kColunasFornecedorObrigatorias = 43;

inline constexpr std::array<Coluna, 22> kColunasSocio = {{
    {u"NOME"}, {u"CNPJ"}, {u"ENDERECO"}, {u"NUMERO"}, {u"COMPLEMENTO"}, {u"BAIRRO"}, {u"CIDADE"}, {u"UF"}, {u"CEP"},
    {u"EMAIL"}, {u"TELEFONE"}, {u"FAX"}, {u"CELULAR"}, {u"INSCRICAOESTADUAL"}, {u"INSCRICAOMUNICIPAL"},
    {u"NOMECONTADOR"}, {u"TELEFONECONTADOR"}, {u"CODTIPOCARGO"}, {u"CODTIPOREGISTRO"}, {u"DATAREGISTRO"},
    {u"NUMEROREGISTRO"}, {u"TIPOPESSOASOCIO"},
}};

} // namespace LayoutArquivo
