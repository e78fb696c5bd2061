#pragma once

#include "TColunasPlanilha.h"

#include <QString>

#include <array>
#include <unordered_map>
#include <vector>

// A cell as the spreadsheet keeps it.
struct TCelula {
    enum class Tipo : unsigned char { Vazia, Numero, Texto, Logico };
    Tipo tipo = Tipo::Vazia;
    // A text of the workbook's shared strings: its index there, so that a
    // text many cells show is looked at once.
    int compartilhado = -1;
    double numero = 0;   // a boolean: 1 or 0
    QString texto;

    bool Vazia() const { return tipo == Tipo::Vazia || (tipo == Tipo::Texto && texto.trimmed().isEmpty()); }
};

// A row below the titles, with the cells of the columns the titles named.
struct TLinhaLida {
    int numero = 0;   // as the spreadsheet numbers its rows
    std::array<TCelula, ColunasPlanilha::kColunas.size()> celulas;
};

// What an import reads of a spreadsheet: which of our columns its titles
// name, wherever they stand, and the rows below them.
struct TPlanilhaLida {
    std::array<bool, ColunasPlanilha::kColunas.size()> presente{};
    std::vector<TLinhaLida> linhas;
    // How numbers written as text mark their decimals.
    QChar separadorDecimal = u',';
};

// Finds the row of titles among a sheet's first rows and keeps, from each
// row below it, the cells of the columns it names. The readers hand it
// every row of a sheet in order.
class TMontagemPlanilha {
public:
    // Rows are numbered from 1; a row's cells by their column, from 0.
    void Linha(int numero, std::vector<std::pair<int, TCelula>>& celulas);
    bool TitulosEncontrados() const { return !colunas_.empty(); }
    // The titles did not come within the first rows: the rest of the sheet
    // is of no use.
    bool Desistiu() const { return !TitulosEncontrados() && linhasVistas_ >= kLinhasAteOsTitulos; }
    // Whether a cell of the sheet's column is of any use: all are, until
    // the titles are found.
    bool ColunaUsada(int colunaFolha) const
    {
        if (!TitulosEncontrados())
            return !Desistiu();
        return colunaFolha >= 0 && colunaFolha < static_cast<int>(usadas_.size())
               && usadas_[static_cast<size_t>(colunaFolha)];
    }
    // Raises the general error when the titles were never found.
    TPlanilhaLida Concluir();

    // The titles must come within this many rows.
    static constexpr int kLinhasAteOsTitulos = 100;
    // The most rows and columns a sheet may have, as in Excel.
    static constexpr int kLimiteLinhas = 1048576;
    static constexpr int kLimiteColunas = 16384;

private:
    void ProcurarTitulos(const std::vector<std::pair<int, TCelula>>& celulas);
    // Our column the cell's title names; -1 for none.
    int ColunaDoTitulo(const TCelula& celula);

    // Sheet column -> our column, for the columns the titles named.
    std::vector<std::pair<int, int>> colunas_;
    std::vector<bool> usadas_;
    TPlanilhaLida planilha_;
    int linhasVistas_ = 0;
    // Shared string -> ColunaDoTitulo.
    std::unordered_map<int, int> titulosCompartilhados_;
};
