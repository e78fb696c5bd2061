#pragma once

#include "TPagina.h"

class QPainter;

// Paints a report page with a QPainter, on whatever it paints: the preview,
// an image or a printer all show the page through here. Texts use Liberation
// Sans, which has Arial's widths, and sit where the PDF puts them.
namespace TPintorPagina {

// Paints the page, paper included, with its top-left corner at the painter's
// origin and pixelsPorMm device pixels to the millimetre. The painter's
// state is left as it was.
void Pintar(QPainter& painter, const TPagina& pagina, const TFolha& folha, double pixelsPorMm);

} // namespace TPintorPagina
