#pragma once

#include <QString>

class TDataSet;
class TProposta;
class TvoTextFile;

// Writes the whole proposal as a bid file: header, items, supplier,
// requirement markers and partners, every value followed by "|".
class TEscritorProposta {
public:
    explicit TEscritorProposta(TProposta& proposta) : proposta_(proposta) {}
    void Escrever(TvoTextFile& arquivo);

    // The current row of each table as its line of the file.
    static QString LinhaHeader(const TDataSet& header);
    static QString LinhaProduto(const TDataSet& produtos);
    static QString LinhaFornecedor(const TDataSet& fornecedor);
    static QString LinhaSocio(const TDataSet& socios);

private:
    TProposta& proposta_;
};
