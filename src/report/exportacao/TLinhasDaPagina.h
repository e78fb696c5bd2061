#pragma once

#include "TPagina.h"

#include <QString>

#include <vector>

// A page's texts as lines of a band: a text whose top is less than half a
// millimetre below the one above it is on its line; lines run top to
// bottom and texts left to right.

// The lines as printed, blank texts left out: formats that show the page
// as text read it this way.
struct TLinhaDaPagina {
    float y = 0;
    std::vector<const TItemPagina*> textos;
};

std::vector<TLinhaDaPagina> LinhasDaPagina(const TPagina& pagina);

// The lines as records, for formats of rows and columns: one value per
// element of the band, empty ones included, so each column holds one
// field; a wrapped text's lines are one value, on its first line. A line
// without any text is left out.
struct TValorDaLinha {
    const TItemPagina* item = nullptr;  // the first line of the text
    QString texto;
};

struct TRegistroDaPagina {
    float y = 0;
    std::vector<TValorDaLinha> valores;
};

std::vector<TRegistroDaPagina> RegistrosDaPagina(const TPagina& pagina);
