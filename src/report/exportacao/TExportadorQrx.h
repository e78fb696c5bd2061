#pragma once

#include "TExportador.h"

// The pages as an XML document of our own (UTF-8): the report with its
// title, paper size in millimetres and creation time; each page with its
// texts, lines and rectangles, their places, fonts and colours. The README
// shows an example.
class TExportadorQrx : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Comecar() override;
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;
};
