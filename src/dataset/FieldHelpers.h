#pragma once

#include <QString>

class TDataSet;
class TField;

// True for a text field holding nothing but blanks and control characters,
// and for a null field of any type. Raises EAssertionFailed without a field.
bool CampoVazio(const TField* field);

// Appends a row to a lookup table with its CODIGO and NOME, and posts it.
void AdicionarCodigoNome(TDataSet& table, const QString& codigo, const QString& nome);
