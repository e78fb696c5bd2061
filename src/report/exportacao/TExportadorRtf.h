#pragma once

#include "TExportador.h"

// The pages as a Rich Text Format document a word processor opens and
// edits (Microsoft, "Rich Text Format (RTF) Specification", version 1.9.1).
// Every line of a page becomes a paragraph at the line's height, its texts
// placed across by tab stops at their own positions and alignments; a
// horizontal rule becomes an empty paragraph's bottom border; a page break
// ends each page. Flowing text rather than frames keeps the document light
// and editable. Colours, backgrounds, rectangles and slanted or vertical
// lines stay out: a word processor's page has no place for them.
class TExportadorRtf : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Comecar() override;
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    bool primeiraPagina_ = true;
};
