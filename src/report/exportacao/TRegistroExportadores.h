#pragma once

#include "CreateInstance.h"
#include "TExportador.h"

#include <QString>

#include <vector>

// An export format as the preview's save dialog offers it.
struct TRegistroExportador {
    QString nome;
    QString extensao;
    TClassRef<TExportador> classe;
};

// Every export format, in the order the save dialog lists them after the
// report's own format.
const std::vector<TRegistroExportador>& ExportadoresRegistrados();

// The report's own format: a saved report, which the preview opens again.
const TRegistroExportador& FormatoRelatorioSalvo();

// The save dialog's filter: the saved report first, then each export
// format, "Nome (*.EXT)|*.EXT", separated by "|".
QString FiltroSalvarComo();

// The format whose extension this is, ignoring letter case (the saved
// report's too); nullptr when none.
const TRegistroExportador* FormatoDaExtensao(const QString& extensao);

// The format a file is saved in: the one its extension names, whatever
// format was chosen; a name without one of those extensions is written in
// the chosen format, and gets its extension.
const TRegistroExportador& FormatoParaSalvar(QString& arquivo, const TRegistroExportador& escolhido);
