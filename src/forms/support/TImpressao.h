#pragma once

#include "TPagina.h"

#include <QString>

#include <vector>

class QPrinter;
class TAndamento;
struct TOpcoesImpressora;

// Sends pages to a printer (its CUPS queue) or to the PDF file it prints
// to, each painted from the paper's corner at its own size when the paper
// is the sheet's (A4 landscape for the proposal), and shrunk or grown to
// fit, centred, on any other paper or orientation; the printer's page range
// (first and last page), copies and sides are honoured. Without a printer
// chosen, the system's default one is looked for now, so a printer
// installed since is found. Each page is a step of the progress; the pages
// reach the printer or the file only once all are made, so a cancelled
// print (ECancelado) leaves neither a job nor a file. Raises the general
// error when the printer cannot be used.
void ImprimirPaginas(QPrinter& impressora, const TFolha& folha, const std::vector<TPagina>& paginas,
                     TAndamento* andamento = nullptr);

// The report's printer settings on a printer, and back: printer (when one is
// named), paper, orientation, paper source, copies, collation, colour,
// quality, duplex and page range. The whole paper is the page.
void AplicarOpcoes(QPrinter& impressora, const TOpcoesImpressora& opcoes);
TOpcoesImpressora OpcoesDe(const QPrinter& impressora);

// The file proposed for a report saved or printed to a file: the title with
// the characters a file name cannot hold replaced, in the folder given (the
// user's home folder when none); without an extension, or as a PDF.
QString ArquivoProposto(const QString& titulo, const QString& pasta);
QString ArquivoPdfProposto(const QString& titulo, const QString& pasta);
