#pragma once

#include <QString>

// Punctuates a bare CPF (11 digits) or CNPJ (14 digits) for display; any
// other text, blank included, comes back unchanged. Does not validate; 11 or
// 14 units that are not a number raise the conversion error.
QString Formatar_CPF_CNPJ(const QString& texto);

// The ASCII digits of a text: a CPF or CNPJ however it was punctuated.
QString SomenteDigitos(QStringView texto);
