#pragma once

#include "TPagina.h"

#include <vector>

// A page's texts as lines of a band: a text whose top is less than half a
// millimetre below the one above it is on its line; lines run top to
// bottom and texts left to right; blank texts are left out. Formats of
// lines and columns read pages this way.
struct TLinhaDaPagina {
    float y = 0;
    std::vector<const TItemPagina*> textos;
};

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina);
