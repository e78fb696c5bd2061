#pragma once

#include "TMetricaFonte.h"
#include "TPagina.h"

// Where a text item's line starts and where its baseline lies, in
// millimetres: every target places the text here, so they all match.
namespace TPosicaoTexto {

inline double Inicio(const TItemPagina& item)
{
    switch (item.alinhamento) {
    case TAlinhamento::Direita:
        return item.x + item.largura - item.larguraTexto;
    case TAlinhamento::Centro:
        return item.x + (item.largura - item.larguraTexto) / 2;
    case TAlinhamento::Esquerda:
        break;
    }
    return item.x;
}

inline double Base(const TItemPagina& item)
{
    return item.y + TMetricaFonte::Ascendente(item.pontos);
}

} // namespace TPosicaoTexto
