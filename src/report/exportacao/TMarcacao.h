#pragma once

#include "TPagina.h"

#include <QByteArray>
#include <QString>

// How the markup formats of the pages (XML, HTML) write an item's values:
// straight into UTF-8 bytes, since a long report has millions of them.
class TMarcacao {
public:
    QByteArray& Bytes() { return bytes_; }

    TMarcacao& operator<<(const char* ascii)
    {
        bytes_.append(ascii);
        return *this;
    }
    // Millimetres with two decimals and a point.
    TMarcacao& Mm(float valor);
    TMarcacao& Inteiro(long valor);
    // "#RRGGBB".
    TMarcacao& Cor(TCorRgb cor);
    // The text escaped for an element or an attribute; characters markup
    // cannot hold (controls but tab, line feed and carriage return;
    // unpaired surrogates) become '?'.
    TMarcacao& Texto(QStringView texto);

private:
    QByteArray bytes_;
};

inline const char* NomeDoAlinhamento(TAlinhamento alinhamento)
{
    switch (alinhamento) {
    case TAlinhamento::Direita: return "direita";
    case TAlinhamento::Centro: return "centro";
    case TAlinhamento::Esquerda: break;
    }
    return "esquerda";
}
