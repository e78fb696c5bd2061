#pragma once

#include "TExportador.h"

#include <QByteArray>

// Each page as a placeable 16-bit Windows metafile (Microsoft, "[MS-WMF]:
// Windows Metafile Format", with the Aldus placeable header), the picture
// a word processor or drawing program takes in. One page goes to the
// chosen file; a report of several pages goes to NAME-1.ext, NAME-2.ext...
// in the folder NAME beside it instead (NAME: the chosen name without its
// extension), which takes the place of an earlier set whole, and the
// chosen file is not created. Positions are in twips, 1440 to the inch,
// which hold a page in 16 bits to 0.02 mm.
class TExportadorWmf : public TExportador {
public:
    using TExportador::TExportador;

    // The file of page `numero` of a report of several pages.
    static QString ArquivoDaPagina(const QString& arquivo, int numero);
    // The folder of the pages of a report of several pages.
    static QString PastaDasPaginas(const QString& arquivo);

protected:
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    int paginas_ = 0;
    // Page 1 waits until a second page says whether it has a file of its own.
    QByteArray primeira_;
};
