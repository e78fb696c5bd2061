#pragma once

#include "TExportador.h"

#include <QByteArray>

// Each page as a placeable 16-bit Windows metafile (Microsoft, "[MS-WMF]:
// Windows Metafile Format", with the Aldus placeable header), the picture
// a word processor or drawing program takes in. One page goes to the
// chosen file; a report of several pages writes NAME-1.ext, NAME-2.ext...
// beside it instead, and the chosen file is not created. Positions are in
// twips, 1440 to the inch, which hold a page in 16 bits to 0.02 mm.
class TExportadorWmf : public TExportador {
public:
    using TExportador::TExportador;

    // The file of page `numero` of a report of several pages.
    static QString ArquivoDaPagina(const QString& arquivo, int numero);

protected:
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    int paginas_ = 0;
    // Page 1 waits until a second page says whether it has a file of its own.
    QByteArray primeira_;
};
