#pragma once

#include <QByteArray>
#include <QString>

class TItensPlanilha;
class TProposta;

// The prices spreadsheet the supplier fills in: one row per item, XLSX or
// CSV by the file's extension. The file takes its place only when whole; a
// failure raises the general error "Não foi possível gravar a planilha em
// ARQUIVO." with the cause and what became of the file.
void ExportarPlanilha(TProposta& proposta, const QString& arquivo);

// The CSV form: UTF-8 with a byte order mark, which is how Excel and
// LibreOffice in Portuguese tell it from Windows-1252 on a double click;
// ";" between values, decimal comma, CR LF; a value holding a separator of
// any dialect (a decimal comma too) in quotes.
QByteArray PlanilhaCsv(const TItensPlanilha& itens);

// The XLSX form, written by libxlsxwriter into a file of its own.
void GravarPlanilhaXlsx(const TItensPlanilha& itens, bool permiteUltrapassarMaximo, const QString& caminho);
