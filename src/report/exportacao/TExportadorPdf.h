#pragma once

#include "TEscritorPdf.h"
#include "TExportador.h"

#include <optional>

// The pages as a PDF: A4 landscape text that stays text, no compression,
// Windows-1252 text in the standard Helvetica, the creation date and the
// report's title.
class TExportadorPdf : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Comecar() override { pdf_.emplace(Folha()); }
    void Pagina(const TPagina& pagina) override { pdf_->AdicionarPagina(pagina); }
    void Terminar() override { Escrever(Saida()); }
    void Escrever(QIODevice& destino) { pdf_->Gravar(destino); }

private:
    std::optional<TEscritorPdf> pdf_;
};
