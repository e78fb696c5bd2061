#pragma once

#include "TPlanilhaLida.h"

#include <QByteArray>
#include <QString>

class TAndamento;

// Reads a prices spreadsheet, XLSX or CSV as its content shows. Raises the
// general error "Não foi possível ler a planilha ARQUIVO." with the cause;
// a sheet beyond the rows and columns a spreadsheet may have is refused.
// The reading reports to `andamento` and stops when it is cancelled.
TPlanilhaLida LerPlanilha(const QString& arquivo, TAndamento* andamento = nullptr);

// The first sheet, in the workbook's order, that has the row of titles.
TPlanilhaLida LerPlanilhaXlsx(const QString& arquivo, TAndamento* andamento = nullptr);

// A CSV file in UTF-8 (with or without a byte order mark), UTF-16 with its
// mark, or Windows-1252; values separated by ";", tab or ",", whichever
// splits the titles; numbers with a decimal comma or point, as most of the
// file's numbers show.
TPlanilhaLida LerPlanilhaCsv(const QByteArray& conteudo, TAndamento* andamento = nullptr);
