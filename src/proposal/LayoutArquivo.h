#pragma once

#include <array>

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
    const char* campo;
    Forma forma = Forma::Texto;
    char separador = '|';
};

inline constexpr std::array<Coluna, 11> kColunasHeader = {{
    {"CODENTIDADE", Forma::SeisDigitos}, {"NOMEENTIDADE"}, {"CODLICITACAO", Forma::SeisDigitos}, {"EXERCICIO"},
    {"CODTIPOLICITACAO"}, {"NATUREZAPROCEDIMENTO"}, {"FLAGVALIDADEPROPOSTA"}, {"FLAGPRAZOENTREGA"},
    {"ULTRAPASSARPRECOMAX"}, {"CODTIPOAPURACAO"}, {"OBRIGATORIOCONTABANCO"},
}};

// The product code is one value of three parts joined by ".".
inline constexpr std::array<Coluna, 19> kColunasProduto = {{
    {"CODLOTE", Forma::Lote}, {"NOMELOTE"}, {"ITEM"}, {"CODGRUPO", Forma::Texto, '.'},
    {"CODSUBGRUPO", Forma::Texto, '.'}, {"CODPRODUTO"}, {"NOMEPRODUTO", Forma::ComBarra},
    {"QTDE", Forma::Valor}, {"UNIDADE"}, {"MARCA", Forma::ComBarra}, {"PRECOUNITARIO", Forma::Valor},
    {"PRECOMAXIMO", Forma::Valor}, {"DESCRICAO", Forma::ComQuebras},
    {"DESCRICAOCOMPLEMENTAR", Forma::ComQuebras}, {"MODELO", Forma::ComBarra}, {"REGISTROANVISA"},
    {"FLAGEXIGEREGISTROANVISA"}, {"CNPJFABRICANTE"}, {"FLAGEXIGECNPJFABRICANTE"},
}};

// Supplier and partner values are text written as stored. City and state
// are separate columns; the tables join them into one city/state value
// when reading.
inline constexpr std::array<Coluna, 56> kColunasFornecedor = {{
    {"NOME"}, {"CNPJ"}, {"ENDERECO"}, {"NUMERO"}, {"COMPLEMENTO"}, {"BAIRRO"}, {"CIDADE"}, {"UF"}, {"CEP"},
    {"EMAIL"}, {"TELEFONE"}, {"FAX"}, {"CELULAR"}, {"INSCRICAOESTADUAL"}, {"INSCRICAOMUNICIPAL"},
    {"NOMECONTADOR"}, {"TELEFONECONTADOR"}, {"NOMEREPRESENTANTE"}, {"CPFREPRESENTANTE"}, {"RGREPRESENTANTE"},
    {"ENDERECOREPRESENTANTE"}, {"NUMEROREPRESENTANTE"}, {"COMPLEMENTOREPRESENTANTE"}, {"BAIRROREPRESENTANTE"},
    {"CIDADEREPRESENTANTE"}, {"UFREPRESENTANTE"}, {"CEPREPRESENTANTE"}, {"EMAILREPRESENTANTE"},
    {"TELEFONEREPRESENTANTE"}, {"BANCO"}, {"AGENCIA"}, {"DIGITOAGENCIA"}, {"NOMEAGENCIA"}, {"CIDADEAGENCIA"},
    {"UFAGENCIA"}, {"CONTA"}, {"DIGITOCONTA"}, {"DATAABERTURACONTA"}, {"TIPOPESSOAFORNECEDOR"},
    {"VALIDADEPROPOSTA"}, {"PRAZOENTREGA"}, {"UNIDADEPRAZOENTREGA"}, {"MICROPEQEMPRESA"}, {"DSRGEMISSOR"},
    {"DSRGUF"}, {"DTEMISSAORG"}, {"TPSEXO"}, {"NRTITULOELEITORZONA"}, {"NRTITULOELEITORSECAO"},
    {"NRTITULOELEITOR"}, {"NRTITULOELEITORDIGITO"}, {"NRREGISTROCNH"}, {"DTPRIMEIRACNH"}, {"DTEMISSAOCNH"},
    {"DTVALIDADECNH"}, {"TPMODELOCNH"},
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
    {"NOME"}, {"CNPJ"}, {"ENDERECO"}, {"NUMERO"}, {"COMPLEMENTO"}, {"BAIRRO"}, {"CIDADE"}, {"UF"}, {"CEP"},
    {"EMAIL"}, {"TELEFONE"}, {"FAX"}, {"CELULAR"}, {"INSCRICAOESTADUAL"}, {"INSCRICAOMUNICIPAL"},
    {"NOMECONTADOR"}, {"TELEFONECONTADOR"}, {"CODTIPOCARGO"}, {"CODTIPOREGISTRO"}, {"DATAREGISTRO"},
    {"NUMEROREGISTRO"}, {"TIPOPESSOASOCIO"},
}};

} // namespace LayoutArquivo
