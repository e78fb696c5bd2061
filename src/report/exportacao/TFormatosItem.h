#pragma once

#include "TPagina.h"

#include <QString>

// How the text formats of the pages write an item's values.
namespace TFormatosItem {

// Millimetres with two decimals and a point.
inline QString Mm(float valor)
{
    return QString::number(static_cast<double>(valor), 'f', 2);
}

inline QString Cor(TCorRgb cor)
{
    return u'#' + QStringLiteral("%1").arg(cor & 0xFFFFFFU, 6, 16, QLatin1Char('0')).toUpper();
}

inline QString Alinhamento(TAlinhamento alinhamento)
{
    switch (alinhamento) {
    case TAlinhamento::Direita: return QStringLiteral("direita");
    case TAlinhamento::Centro: return QStringLiteral("centro");
    case TAlinhamento::Esquerda: break;
    }
    return QStringLiteral("esquerda");
}

// The text without the characters XML and HTML cannot hold (controls but
// tab, line feed and carriage return; unpaired surrogates), each made '?'.
inline QString TextoMarcavel(const QString& texto)
{
    QString limpo = texto;
    for (qsizetype i = 0; i < limpo.size(); ++i) {
        const char16_t c = limpo[i].unicode();
        const bool controle = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        const bool alto = QChar::isHighSurrogate(c);
        const bool parOk = alto && i + 1 < limpo.size() && limpo[i + 1].isLowSurrogate();
        if (controle || c == 0xFFFE || c == 0xFFFF || (alto && !parOk) || (QChar::isLowSurrogate(c)))
            limpo[i] = u'?';
        if (parOk)
            ++i;
    }
    return limpo;
}

} // namespace TFormatosItem
