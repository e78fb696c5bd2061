#pragma once

#include <QString>

class TProposta;

// The printed proposal as a PDF file. The file appears whole or not at all:
// a failure raises the general error, saying what became of the file.
void ExportarPropostaPdf(TProposta& proposta, const QString& arquivo, bool somenteItensCotados);
