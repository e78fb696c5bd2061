#pragma once

#include "TPagina.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Texts in failure messages, readable.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

// A line or a rectangle for a page made by hand.
inline TItemPagina ItemGrafico(TItemPagina::Tipo tipo, float x, float y, float largura, float altura,
                               float espessura)
{
    TItemPagina item;
    item.tipo = tipo;
    item.x = x;
    item.y = y;
    item.largura = largura;
    item.altura = altura;
    item.espessura = espessura;
    return item;
}

// Reading produced pages in tests.

// The text items of a page a reader sees, in the order they were laid
// out: empty ones that only keep their element's place are left out.
inline QStringList Textos(const TPagina& pagina)
{
    QStringList textos;
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && !SemDesenho(item))
            textos.append(item.texto);
    return textos;
}

// The first text item with this text; nullptr when none.
inline const TItemPagina* ItemComTexto(const TPagina& pagina, const QString& texto)
{
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && item.texto == texto)
            return &item;
    return nullptr;
}

inline int Contar(const TPagina& pagina, const QString& texto)
{
    return static_cast<int>(Textos(pagina).count(texto));
}

inline int Contar(const std::vector<TPagina>& paginas, const QString& texto)
{
    int vezes = 0;
    for (const TPagina& pagina : paginas)
        vezes += Contar(pagina, texto);
    return vezes;
}
