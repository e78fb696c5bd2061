#include "PaginaExemplo.h"
#include "TPintorPagina.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

PaginaExemplo::TImagem Pintada(double pixelsPorMm)
{
    const TFolha folha = PaginaExemplo::Folha();
    QImage imagem(static_cast<int>(folha.largura * pixelsPorMm), static_cast<int>(folha.altura * pixelsPorMm),
                  QImage::Format_RGB32);
    // Not the paper's colour, so an unpainted page shows.
    imagem.fill(Qt::green);
    QPainter painter(&imagem);
    TPintorPagina::Pintar(painter, PaginaExemplo::Pagina(), folha, pixelsPorMm);
    painter.end();
    return PaginaExemplo::TImagem(imagem, pixelsPorMm);
}

class TPintorPaginaTest : public testing::TestWithParam<double> {};

} // namespace

// A preview zoomed out and a printer's resolution: fonts come in whole
// pixels, and the texts must still span their measured widths.
INSTANTIATE_TEST_SUITE_P(Escalas, TPintorPaginaTest, testing::Values(3.0, 11.8));

TEST_P(TPintorPaginaTest, TextosOndeOPdfOsPoe)
{
    PaginaExemplo::VerificarTextos(Pintada(GetParam()));
}

TEST_P(TPintorPaginaTest, PapelFundosLinhasERetangulos)
{
    const PaginaExemplo::TImagem imagem = Pintada(GetParam());
    EXPECT_EQ(imagem.Cor(290, 200), QColor(Qt::white));
    PaginaExemplo::VerificarGraficos(imagem);
}

TEST(TPintorPaginaPainterTest, DeixaOPainterComoEstava)
{
    QImage imagem(100, 100, QImage::Format_RGB32);
    QPainter painter(&imagem);
    painter.translate(5, 7);
    const QFont fonte = painter.font();
    TPintorPagina::Pintar(painter, PaginaExemplo::Pagina(), PaginaExemplo::Folha(), 0.3);
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(5, 7));
    EXPECT_EQ(painter.font(), fonte);
}
