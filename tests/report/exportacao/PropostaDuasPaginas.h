#pragma once

#include "TPagina.h"

#include <QStringList>

#include <vector>

// A short price proposal of two A4 landscape pages, built by hand: a bold
// title, column labels, item rows with Brazilian numbers and accents, a
// rule and a shaded label on each page, and a rectangle. Items are stored out of reading
// order, so a target that keeps the stored order shows.
namespace PropostaDuasPaginas {

TFolha Folha();
std::vector<TPagina> Paginas();
// A report of any length: the two pages over and over.
std::vector<TPagina> Repetidas(int paginas);
// Each page's texts in reading order: lines top to bottom, each left to
// right; what Windows-1252 cannot hold reads '?'.
std::vector<QStringList> TextosLidos();

} // namespace PropostaDuasPaginas
