#pragma once

#include "TExportador.h"

// The pages as one HTML file (UTF-8) without links: the pages one after
// another, each text where the page puts it, at its size and weight, so
// that a browser shows and prints the report as it is.
class TExportadorHtml : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Comecar() override;
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;
};
