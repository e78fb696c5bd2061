#pragma once

#include "TPagina.h"

#include <QImage>
#include <QRectF>

#include <optional>
#include <vector>

// One A4 landscape page with every kind of item, laid out as the report
// engine lays it out, and what a page target must show of it.
namespace PaginaExemplo {

struct TTexto {
    QString texto;
    // What the page shows: '?' for what Windows-1252 cannot hold.
    QString impresso;
    TAlinhamento alinhamento;
    bool negrito;
    TCorRgb fundo;
};

inline constexpr float kPontos = 10;
inline constexpr TCorRgb kAzul = 0x3366CC;

const std::vector<TTexto>& Textos();
// The text item Textos()[indice] becomes on the page.
TItemPagina ItemTexto(int indice);
TItemPagina ItemTexto(const QString& texto, float x, float y);
TFolha Folha();
// The texts, with a rectangle and a line between them so targets switch
// between texts and graphics.
TPagina Pagina();

// An image of a page, read in millimetres.
class TImagem {
public:
    TImagem(QImage imagem, double pixelsPorMm);

    QColor Cor(double xMm, double yMm) const;
    // Bounds of the dark pixels (text and line ink) in the area, in mm.
    std::optional<QRectF> Tinta(const QRectF& areaMm) const;

private:
    QImage imagem_;
    double pixelsPorMm_;
};

// Checks the texts' ink lies where the page put the texts.
void VerificarTextos(const TImagem& imagem);
// Checks the silver background, the rectangle and the line.
void VerificarGraficos(const TImagem& imagem);

} // namespace PaginaExemplo
