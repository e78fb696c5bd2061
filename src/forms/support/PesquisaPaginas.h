#pragma once

#include "TPagina.h"

#include <QString>

// Whether one of the page's texts holds the searched text; with
// coincidirMaiusculas false, letter case is ignored. Each text item is
// searched on its own, so a text split over two items is not found; an
// empty search finds nothing.
bool PaginaContemTexto(const TPagina& pagina, const QString& procurado, bool coincidirMaiusculas);
