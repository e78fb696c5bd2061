#pragma once

#include "LayoutArquivo.h"

#include <QString>

#include <span>
#include <string>
#include <vector>

class TColumn;
class TDataSet;
class TField;
class TProposta;
class TvoTextFile;

// Writes the whole proposal as a bid file: header, items, supplier,
// requirement markers and partners, every value followed by "|". Rows are
// read as posted; pending rows must have been posted before.
class TEscritorProposta {
public:
    explicit TEscritorProposta(TProposta& proposta);
    void Escrever(TvoTextFile& arquivo);

    // A visible row of each table as its line of the file.
    QString LinhaHeader(int position) const { return Linha(*headerTabela_, position, header_); }
    QString LinhaProduto(int position) const { return Linha(*produtoTabela_, position, produto_); }

private:
    struct Coluna {
        LayoutArquivo::Forma forma;
        char separador;
        const TField* campo;
    };
    using Colunas = std::vector<Coluna>;

    static Colunas Resolver(const TDataSet& tabela, std::span<const LayoutArquivo::Coluna> colunas);
    static QString Linha(const TDataSet& tabela, int position, const Colunas& colunas);
    // A stored row's line in Windows-1252, without its end, appended.
    static void MontarLinha(std::string& linha, const TDataSet& tabela, int row, const Colunas& colunas);
    // The same line as the file holds it, end included.
    static void AcrescentarLinha(std::string& linhas, const TDataSet& tabela, int row, const Colunas& colunas);
    static void AcrescentarValor(std::string& linha, const TColumn& coluna, int row, const TField& campo,
                                 LayoutArquivo::Forma forma);
    static void EscreverSecao(TvoTextFile& arquivo, const char* nome, const TDataSet& tabela, const Colunas& colunas);
    void EscreverProdutos(TvoTextFile& arquivo) const;

    TProposta& proposta_;
    const TDataSet* headerTabela_;
    const TDataSet* produtoTabela_;
    Colunas header_;
    Colunas produto_;
    Colunas fornecedor_;
    Colunas socio_;
};
