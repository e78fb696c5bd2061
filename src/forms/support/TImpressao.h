#pragma once

#include "TPagina.h"

#include <vector>

class QPrinter;
struct TOpcoesImpressora;

// Sends pages to a printer at the layout's own size: the paper of the sheet
// (A4 landscape for the proposal), painted from its corner, whatever
// margins the printer keeps for itself; the printer's page range (first and
// last page) and copies are honoured. Raises the general error when the
// printer cannot be used.
void ImprimirPaginas(QPrinter& impressora, const TFolha& folha, const std::vector<TPagina>& paginas);

// The printer set for the sheet: its paper and orientation, full page.
void PrepararImpressora(QPrinter& impressora, const TFolha& folha);

// The report's printer settings on a printer, and back: printer (when one is
// named), copies, collation, colour, quality, duplex and page range.
void AplicarOpcoes(QPrinter& impressora, const TOpcoesImpressora& opcoes);
TOpcoesImpressora OpcoesDe(const QPrinter& impressora);
