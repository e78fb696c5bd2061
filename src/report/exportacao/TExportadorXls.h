#pragma once

#include "TExportador.h"

#include <memory>

// The pages as an Excel 97-2003 workbook (.xls), laid out for working with
// the figures: every line of a band becomes a row, pages one after another
// with an empty row between them, and every value goes to the column of
// its left edge (edges a few tenths of a millimetre apart share one), so a
// field keeps its column in rows where it is empty; a wrapped text is one
// cell.
// Figures printed in the Brazilian way ("1.234,56", "-0,85") become
// numbers shown the same way; every other text, item numbers such as "001"
// included, stays text. Rows past the 65,536 of a sheet continue on
// "Proposta 2" and on.
//
// Pages stream in; their texts are kept, compactly, until the last one,
// since the columns come from all of them.
class TExportadorXls : public TExportador {
public:
    explicit TExportadorXls(const QString& arquivo);
    ~TExportadorXls() override;

protected:
    void Comecar() override;
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    class TLinhas;
    std::unique_ptr<TLinhas> linhas_;
};
