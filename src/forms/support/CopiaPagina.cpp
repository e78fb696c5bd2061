/*
 * Gives a page two clipboard forms: TPintorPagina::Pintar draws it at one scale into an SVG held
 * in memory and into a white RGB image of the same pixel size, and both go into a new QMimeData.
 */
#include "CopiaPagina.h"

#include "TPintorPagina.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

namespace {

QSize TamanhoEmPixels(const TFolha& folha, double pixelsPorMm)
{
    // At 300 dpi a 210 mm width gives lround(210 × 300 / 25.4) = lround(2480.3) = 2480 pixels.
    return {static_cast<int>(std::lround(folha.largura * pixelsPorMm)),
            static_cast<int>(std::lround(folha.altura * pixelsPorMm))};
}

} // namespace

QMimeData* CopiaDaPagina(const TPagina& pagina, const TFolha& folha, int pontosPorPolegada)
{
    const double pixelsPorMm = pontosPorPolegada / 25.4;
    const QSize tamanho = TamanhoEmPixels(folha, pixelsPorMm);

    QBuffer svg;
    QSvgGenerator gerador;
    gerador.setOutputDevice(&svg);
    gerador.setResolution(pontosPorPolegada);
    gerador.setSize(tamanho);
    gerador.setViewBox(QRect(QPoint(0, 0), tamanho));
    gerador.setTitle(folha.titulo);
    {
        // The painter ends at the close of the block, which finishes the SVG in the buffer before
        // its bytes are read below.
        QPainter painter(&gerador);
        TPintorPagina::Pintar(painter, pagina, folha, pixelsPorMm);
    }

    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        QPainter painter(&imagem);
        TPintorPagina::Pintar(painter, pagina, folha, pixelsPorMm);
    }

    auto* dados = new QMimeData;
    dados->setData(QStringLiteral("image/svg+xml"), svg.data());
    dados->setImageData(imagem);
    return dados;
}
