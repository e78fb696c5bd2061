#pragma once

#include "TExportador.h"

// The pages as values separated by ";": one record per line of a band, a
// value per element left to right, empty ones too, so each item row reads
// as one record in a spreadsheet with each field under its column. A value
// holding ";" or a quote is quoted, its quotes doubled. Windows-1252 with
// CR LF.
class TExportadorCsv : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Pagina(const TPagina& pagina) override;
};
