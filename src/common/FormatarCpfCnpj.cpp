/*
 * Punctuates a CPF or CNPJ chosen by its length alone, and strips a text down to its digits.
 */
#include "FormatarCpfCnpj.h"

#include "Conversions.h"

#include <algorithm>

QString Formatar_CPF_CNPJ(const QString& texto)
{
    // Blank means nothing but spaces and control characters.
    if (std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() <= u' '; }))
        return texto;
    // Leading zeros survive because each '0' in the pattern is a required digit: 01234567890 gives
    // 012.345.678-90.
    if (texto.size() == 11)
        return FormatFloat(QStringLiteral("000'.'000'.'000'-'00"), StrToFloat(texto));
    if (texto.size() == 14)
        return FormatFloat(QStringLiteral("00'.'000'.'000'/'0000'-'00"), StrToFloat(texto));
    return texto;
}

QString SomenteDigitos(QStringView texto)
{
    QString digitos;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            digitos += c;
    }
    return digitos;
}
