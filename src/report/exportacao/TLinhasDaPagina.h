#pragma once

#include "TPagina.h"

#include <vector>

// A page's texts as lines of a band: texts whose tops are within half a
// millimetre are one line, lines run top to bottom and texts left to right.
// Text-only formats read pages this way.
struct TLinhaDaPagina {
    float y = 0;
    std::vector<const TItemPagina*> textos;
};

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina);
