#pragma once

#include "TPagina.h"

#include <memory>

class QIODevice;

// Writes a report's pages as a PDF with the standard Helvetica fonts, whose
// widths the layout measured. Pages go in one at a time as they are made, so
// the caller never holds the whole report; only the PDF's own page contents
// stay in memory until the document is written. Any failure of the PDF
// library raises the general error.
class TEscritorPdf {
public:
    explicit TEscritorPdf(const TFolha& folha);
    ~TEscritorPdf();
    TEscritorPdf(TEscritorPdf&&) noexcept;
    TEscritorPdf& operator=(TEscritorPdf&&) noexcept;

    void AdicionarPagina(const TPagina& pagina);
    // The whole file, with every page added so far.
    void Gravar(QIODevice& destino);

private:
    struct Pdf;
    std::unique_ptr<Pdf> pdf_;
};
