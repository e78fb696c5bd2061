#pragma once

#include "TPagina.h"

class QMimeData;

// The page as the clipboard takes it: a vector picture (SVG) for the
// programs that read one, and beside it an image at the given resolution
// (dots per inch) for the others. The caller owns the result.
QMimeData* CopiaDaPagina(const TPagina& pagina, const TFolha& folha, int pontosPorPolegada);
