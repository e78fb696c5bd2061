/*
 * Builds one fixed sample sheet and page, and checks a rendered image of that page against where
 * its items say things are. Textos holds the texts, ItemTexto places text i on its own row, and
 * Pagina emits them in order with a rectangle and a line slipped in between. TImagem reads any
 * raster in millimetres, so VerificarTextos and VerificarGraficos can check a painter's or a PDF's
 * output. Both checks rebuild the items through the same functions Pagina uses, so the layout and
 * the checks stay in step.
 */
#include "PaginaExemplo.h"

#include "TMetricaFonte.h"
#include "report/PaginasTestSupport.h"
#include "TPosicaoTexto.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace PaginaExemplo {

namespace {

// Text row i sits at x 20 and y 20 + 10·i in a box 80 mm wide: text 6 starts at y 80, and every
// box ends at x 100.
constexpr float kX = 20;
constexpr float kLargura = 80;
constexpr float kY = 20;
constexpr float kEntreLinhas = 10;

TItemPagina Grafico(TItemPagina::Tipo tipo, float x, float y, float largura, float altura)
{
    return ItemGrafico(tipo, x, y, largura, altura, 0.5F);
}

// Spans x 130–180 and y 20–50, right of the 0–125 mm band VerificarTextos scans, so its outline
// never counts as text ink.
TItemPagina Retangulo()
{
    TItemPagina item = Grafico(TItemPagina::Tipo::Retangulo, 130, 20, 50, 30);
    item.fundo = kAzul;
    return item;
}

// Falls from left to right, so a flipped vertical axis shows.
TItemPagina Linha()
{
    return Grafico(TItemPagina::Tipo::Linha, 20, 120, 160, 30);
}

// qGray weighs red, green and blue by 11, 16 and 5 over 32, so kAzul (0x33, 0x66, 0xCC) gives 3213
// / 32 = 100, which is not dark: Tinta finds a rectangle's outline but not its blue fill.
bool Escuro(QRgb pixel)
{
    return qGray(pixel) < 100;
}

// Each channel may differ by up to 8 of 255, which leaves room for rounding in the renderers'
// colours.
bool Perto(const QColor& cor, TCorRgb esperada)
{
    const QColor alvo = QColor::fromRgb(static_cast<QRgb>(esperada));
    return std::abs(cor.red() - alvo.red()) <= 8 && std::abs(cor.green() - alvo.green()) <= 8
        && std::abs(cor.blue() - alvo.blue()) <= 8;
}

} // namespace

// Built once and shared by Pagina, ItemTexto and the checks. The entries vary alignment, weight
// and background, and the last one's printed form has '?' where its source differs.
const std::vector<TTexto>& Textos()
{
    using enum TAlinhamento;
    static const std::vector<TTexto> textos = {
        {QStringLiteral("Esquerda"), QStringLiteral("Esquerda"), Esquerda, false, kSemCor},
        {QStringLiteral("Direita"), QStringLiteral("Direita"), Direita, false, kSemCor},
        {QStringLiteral("Centro"), QStringLiteral("Centro"), Centro, true, kSemCor},
        {QStringLiteral("1.234.567,89"), QStringLiteral("1.234.567,89"), Direita, true, kSemCor},
        {QStringLiteral("Prata"), QStringLiteral("Prata"), Esquerda, false, kPrata},
        {QStringLiteral("AÇÃO–mãoº"), QStringLiteral("AÇÃO–mãoº"), Centro, false, kBranco},
        {QStringLiteral("Ωmega"), QStringLiteral("?mega"), Direita, false, kSemCor},
    };
    return textos;
}

TItemPagina ItemTexto(const QString& texto, float x, float y)
{
    TItemPagina item;
    item.texto = texto;
    item.pontos = kPontos;
    item.x = x;
    item.y = y;
    item.largura = kLargura;
    item.altura = static_cast<float>(TMetricaFonte::AlturaLinha(kPontos));
    return item;
}

TItemPagina ItemTexto(int indice)
{
    const TTexto& texto = Textos().at(static_cast<size_t>(indice));
    TItemPagina item = ItemTexto(texto.texto, kX, kY + kEntreLinhas * static_cast<float>(indice));
    item.alinhamento = texto.alinhamento;
    item.negrito = texto.negrito;
    item.fundo = texto.fundo;
    item.larguraTexto = static_cast<float>(TMetricaFonte::Largura(texto.texto, kPontos, texto.negrito));
    return item;
}

TFolha Folha()
{
    TFolha folha;
    folha.titulo = QStringLiteral("Proposta nº 12/2024 – CONFECÇÃO");
    folha.criacao = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15), QTimeZone(-3 * 3600));
    return folha;
}

// With seven texts the items come out as texts 0 and 1, then the rectangle, texts 2 to 5, the
// line, and finally text 6.
TPagina Pagina()
{
    TPagina pagina;
    pagina.numero = 1;
    const int textos = static_cast<int>(Textos().size());
    for (int indice = 0; indice < textos; ++indice) {
        if (indice == 2)
            pagina.itens.push_back(Retangulo());
        if (indice == textos - 1)
            pagina.itens.push_back(Linha());
        pagina.itens.push_back(ItemTexto(indice));
    }
    return pagina;
}

// Converting to RGB32 lets pixel() and pixelColor() read plain colours, whatever format the loaded
// image had.
TImagem::TImagem(QImage imagem, double pixelsPorMm)
    : imagem_(std::move(imagem).convertToFormat(QImage::Format_RGB32)), pixelsPorMm_(pixelsPorMm)
{
}

QColor TImagem::Cor(double xMm, double yMm) const
{
    return imagem_.pixelColor(static_cast<int>(xMm * pixelsPorMm_), static_cast<int>(yMm * pixelsPorMm_));
}

std::optional<QRectF> TImagem::Tinta(const QRectF& areaMm) const
{
    // Each edge and size is truncated to pixels on its own, then clipped to the image, so an area
    // wholly off the page scans nothing and returns nullopt.
    const QRect area = QRect(static_cast<int>(areaMm.left() * pixelsPorMm_), static_cast<int>(areaMm.top() * pixelsPorMm_),
                             static_cast<int>(areaMm.width() * pixelsPorMm_),
                             static_cast<int>(areaMm.height() * pixelsPorMm_))
                           .intersected(imagem_.rect());
    int esquerda = area.right() + 1;
    int direita = -1;
    int topo = area.bottom() + 1;
    int base = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!Escuro(imagem_.pixel(x, y)))
                continue;
            esquerda = std::min(esquerda, x);
            direita = std::max(direita, x);
            topo = std::min(topo, y);
            base = std::max(base, y);
        }
    }
    if (direita < 0)
        return std::nullopt;
    // The +1 makes the box cover the last dark pixel: at 4 px/mm, ink in columns 80 to 83 gives
    // left 20 mm and width 1 mm.
    return QRectF(esquerda / pixelsPorMm_, topo / pixelsPorMm_, (direita + 1 - esquerda) / pixelsPorMm_,
                  (base + 1 - topo) / pixelsPorMm_);
}

// Each row is scanned 3 mm above and below its box; with rows 10 mm apart, the neighbouring rows
// stay outside that band only while a box is under 7 mm tall.
void VerificarTextos(const TImagem& imagem)
{
    for (int indice = 0; indice < static_cast<int>(Textos().size()); ++indice) {
        const TItemPagina item = ItemTexto(indice);
        SCOPED_TRACE(item.texto.toStdString());
        // The row, with room around the box; nothing else is drawn there.
        const std::optional<QRectF> tinta = imagem.Tinta(QRectF(0, item.y - 3, 125, item.altura + 6));
        ASSERT_TRUE(tinta);
        const double inicio = TPosicaoTexto::Inicio(item);
        // Glyphs keep a little of their advance clear on each side.
        EXPECT_NEAR(tinta->left(), inicio, 0.6);
        EXPECT_NEAR(tinta->right(), inicio + item.larguraTexto, 0.6);
        // The box is only a little taller than the ink, so this pins the
        // baseline too.
        EXPECT_GE(tinta->top(), item.y - 0.3);
        EXPECT_LE(tinta->bottom(), item.y + item.altura + 0.3);
    }
}

void VerificarGraficos(const TImagem& imagem)
{
    // Text 4 has the silver background and its box ends at x 100, so 98 must be silver and 102
    // white: the fill covers the whole box, not just the text.
    const TItemPagina prata = ItemTexto(4);
    const double meio = prata.y + prata.altura / 2;
    EXPECT_TRUE(Perto(imagem.Cor(prata.x + prata.largura - 2, meio), kPrata));
    EXPECT_TRUE(Perto(imagem.Cor(prata.x + prata.largura + 2, meio), kBranco));

    const TItemPagina retangulo = Retangulo();
    const double centroY = retangulo.y + retangulo.altura / 2;
    // The centre (155, 35) must be blue, the 1 mm square straddling x 130 must hold the dark
    // outline, and 2 mm to the left must be white.
    EXPECT_TRUE(Perto(imagem.Cor(retangulo.x + retangulo.largura / 2, centroY), kAzul));
    EXPECT_TRUE(imagem.Tinta(QRectF(retangulo.x - 0.5, centroY, 1, 1)));
    EXPECT_TRUE(Perto(imagem.Cor(retangulo.x - 2, centroY), kBranco));

    // Halfway along the line, it is 15 mm below its start.
    const TItemPagina linha = Linha();
    const double meioX = linha.x + linha.largura / 2;
    const double meioY = linha.y + linha.altura / 2;
    // Ink must lie at (100, 135) and none 2 to 3 mm above or below it, so the stroke is thin and
    // passes through the midpoint; the slope of 30/160 shifts it only about 0.2 mm across the 1 mm
    // square.
    EXPECT_TRUE(imagem.Tinta(QRectF(meioX - 0.5, meioY - 0.5, 1, 1)));
    EXPECT_FALSE(imagem.Tinta(QRectF(meioX - 0.5, meioY - 3, 1, 1)));
    EXPECT_FALSE(imagem.Tinta(QRectF(meioX - 0.5, meioY + 2, 1, 1)));
}

} // namespace PaginaExemplo
