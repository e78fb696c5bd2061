#pragma once

#include "TExportador.h"

// The pages as plain text: each line of a band a text line, each text at
// the column of its place on the page (1.5 mm a column), a form feed line
// between pages. Windows-1252 with CR LF, like every text file of the
// program.
class TExportadorTxt : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Pagina(const TPagina& pagina) override;

private:
    bool primeira_ = true;
};
