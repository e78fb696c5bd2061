/*
 * Appends numbers, millimetres, colours and escaped text to the byte buffer of a markup writer.
 * Every call returns the writer, so calls chain. Mm reuses Inteiro for its whole part. Texto
 * builds the escaped text as a QString and converts it to UTF-8 in one step at the end.
 */
#include "TMarcacao.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

TMarcacao& TMarcacao::Inteiro(long valor)
{
    // 24 characters hold any long in base 10, since a 64-bit minimum takes 20 with its sign;
    // to_chars writes no terminator, so only the span up to fim is appended.
    char numero[24];
    const auto fim = std::to_chars(numero, numero + sizeof(numero), valor).ptr;
    bytes_.append(numero, fim - numero);
    return *this;
}

TMarcacao& TMarcacao::Mm(float valor)
{
    // Rounding to hundredths comes first and the sign is written apart, because the whole part
    // alone would lose it: -0.057 gives -5.7, rounded to -6, so the output is '-', then Inteiro(0)
    // as "0", then ".06", which makes "-0.06".
    const long centesimos = std::lround(static_cast<double>(valor) * 100.0);
    if (centesimos < 0)
        bytes_.append('-');
    const long absoluto = std::labs(centesimos);
    Inteiro(absoluto / 100);
    bytes_.append('.');
    bytes_.append(static_cast<char>('0' + absoluto % 100 / 10));
    bytes_.append(static_cast<char>('0' + absoluto % 10));
    return *this;
}

TMarcacao& TMarcacao::Cor(TCorRgb cor)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    bytes_.append('#');
    // Writes six hex digits, from bit 20 down, so only the low 24 bits count: 0x00FF8000 gives F,
    // F, 8, 0, 0, 0, which is "#FF8000".
    for (int deslocamento = 20; deslocamento >= 0; deslocamento -= 4)
        bytes_.append(kHex[(cor >> deslocamento) & 0xFU]);
    return *this;
}

TMarcacao& TMarcacao::Texto(QStringView texto)
{
    QString limpo;
    limpo.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A well-formed surrogate pair is copied whole, and the index skips its second half; a
        // lone surrogate falls through and is replaced below.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            limpo += c;
            limpo += texto[++i];
            continue;
        }
        const char16_t u = c.unicode();
        // The noncharacters U+FFFE and U+FFFF are also replaced with '?', along with the controls
        // and the unpaired surrogates.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            limpo += u'?';
            continue;
        }
        switch (u) {
        case u'&': limpo += QLatin1String("&amp;"); break;
        case u'<': limpo += QLatin1String("&lt;"); break;
        case u'>': limpo += QLatin1String("&gt;"); break;
        case u'"': limpo += QLatin1String("&quot;"); break;
        default: limpo += c; break;
        }
    }
    // The conversion happens once, at the end, so each kept surrogate pair becomes a single
    // four-byte UTF-8 sequence.
    bytes_.append(limpo.toUtf8());
    return *this;
}
