/*
 * Builds the two-page proposal fixture by hand, item by item, measuring each text's height and
 * width with TMetricaFonte. Each row is pushed rightmost column first, lower rows before upper
 * ones, and the title last, so the stored order runs against the reading order. TextosLidos gives
 * the reading order the exporters must recover. Repetidas repeats the two pages for longer reports
 * and renumbers the copies.
 */
#include "PropostaDuasPaginas.h"

#include "TMetricaFonte.h"
#include "report/PaginasTestSupport.h"

#include <QTimeZone>

#include <algorithm>

namespace PropostaDuasPaginas {

namespace {

// Default text size, in points.
constexpr float kPontos = 8;

struct TColuna {
    float x;
    float largura;
    TAlinhamento alinhamento;
};

// The five table columns by x, width and alignment, indexed like the texts of each row; the three
// number columns are right-aligned.
const TColuna kColunas[] = {
    {10, 12, TAlinhamento::Esquerda},  {24, 120, TAlinhamento::Esquerda}, {146, 25, TAlinhamento::Direita},
    {173, 35, TAlinhamento::Direita}, {210, 35, TAlinhamento::Direita},
};

// altura and larguraTexto come from TMetricaFonte for this size and weight, so position checks can
// compare against them.
TItemPagina Texto(const QString& texto, const TColuna& coluna, float y, bool negrito = false, float pontos = kPontos)
{
    TItemPagina item;
    item.texto = texto;
    item.x = coluna.x;
    item.y = y;
    item.largura = coluna.largura;
    item.alinhamento = coluna.alinhamento;
    item.negrito = negrito;
    item.pontos = pontos;
    item.altura = static_cast<float>(TMetricaFonte::AlturaLinha(pontos));
    item.larguraTexto = static_cast<float>(TMetricaFonte::Largura(texto, pontos, negrito));
    return item;
}

TItemPagina Grafico(TItemPagina::Tipo tipo, float x, float y, float largura, float altura)
{
    return ItemGrafico(tipo, x, y, largura, altura, 0.2F);
}

// Right to left, as a target must not read them.
void Linha(TPagina& pagina, const QStringList& textos, float y, bool negrito = false)
{
    // Starts at the last text, so the rightmost column is pushed first.
    for (auto coluna = static_cast<int>(textos.size()) - 1; coluna >= 0; --coluna)
        pagina.itens.push_back(Texto(textos[coluna], kColunas[coluna], y, negrito));
}

const QStringList kRotulos = {QStringLiteral("Item"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                              QStringLiteral("Preço Unitário"), QStringLiteral("Preço Total")};
// Item texts hold braces, a backslash, &, <, > and characters beyond ASCII, each of them special
// to some output format.
const QStringList kItem1 = {QStringLiteral("1"), QStringLiteral("Cimento Portland CP-II {50 kg}"),
                            QStringLiteral("10"), QStringLiteral("1.234,56"), QStringLiteral("12.345,60")};
const QStringList kItem2 = {QStringLiteral("2"), QStringLiteral("Resistor 10 Ω \\ 5%"), QStringLiteral("1.000"),
                            QStringLiteral("0,15"), QStringLiteral("150,00")};
const QStringList kItem3 = {QStringLiteral("3"), QStringLiteral("Açúcar & café <fardo> – nº 5"), QStringLiteral("5"),
                            QStringLiteral("12,00"), QStringLiteral("60,00")};
const QString kTitulo = QStringLiteral("Proposta de Preços – Pregão nº 12/2024");
const QString kTotal = QStringLiteral("Total geral");
const QString kValorTotal = QStringLiteral("12.555,60");
const QString kRodape = QStringLiteral("Página 2 de 2");

} // namespace

TFolha Folha()
{
    TFolha folha;
    folha.titulo = kTitulo;
    // A fixed creation time at UTC−3, so any output that writes the date is the same on every run.
    folha.criacao = QDateTime(QDate(2024, 3, 5), QTime(14, 30), QTimeZone(-3 * 3600));
    return folha;
}

std::vector<TPagina> Paginas()
{
    std::vector<TPagina> paginas(2);
    TPagina& primeira = paginas[0];
    primeira.numero = 1;
    // Item 2 on row 32 goes in before item 1 on row 27 and the labels on row 20.
    Linha(primeira, kItem2, 32);
    // The description a little lower than its row, as a taller neighbour
    // may leave it.
    primeira.itens[3].y += 0.3F;
    Linha(primeira, kItem1, 27);
    primeira.itens.push_back(Grafico(TItemPagina::Tipo::Linha, 10, 25, 235, 0));
    Linha(primeira, kRotulos, 20, true);
    // back() is the last text Linha pushed, the "Item" label in column 0, which gets the shaded
    // background.
    primeira.itens.back().fundo = kPrata;
    primeira.itens.push_back(Grafico(TItemPagina::Tipo::Retangulo, 10, 40, 100, 20));
    primeira.itens.back().fundo = kPrata;
    // The title, centred over 277 across, bold at 12 points on row 10: read first but stored last.
    primeira.itens.push_back(Texto(kTitulo, {10, 277, TAlinhamento::Centro}, 10, true, 12));

    TPagina& segunda = paginas[1];
    segunda.numero = 2;
    // Page two also runs bottom up: the footer on row 200, the totals on 17, the rule on 15, then
    // item 3 on 10.
    segunda.itens.push_back(Texto(kRodape, kColunas[4], 200));
    segunda.itens.push_back(Texto(kValorTotal, kColunas[4], 17, true));
    segunda.itens.push_back(Texto(kTotal, kColunas[3], 17, true));
    segunda.itens.back().fundo = kPrata;
    segunda.itens.push_back(Grafico(TItemPagina::Tipo::Linha, 10, 15, 235, 0));
    Linha(segunda, kItem3, 10);
    return paginas;
}

std::vector<TPagina> Repetidas(int paginas)
{
    const std::vector<TPagina> duas = Paginas();
    std::vector<TPagina> repetidas;
    for (int numero = 1; numero <= paginas; ++numero) {
        // Cycles the two pages: page 3 copies duas[0] and page 4 copies duas[1], and each copy's
        // numero is overwritten so the pages run 1 to n.
        repetidas.push_back(duas[static_cast<size_t>(numero - 1) % duas.size()]);
        repetidas.back().numero = numero;
    }
    return repetidas;
}

std::vector<QStringList> TextosLidos()
{
    QStringList item2 = kItem2;
    // Ω reads as '?', as the header says of what Windows-1252 cannot hold. Page one reads title,
    // labels, item 1, item 2; page two reads item 3, total, value, footer.
    item2[1].replace(u'Ω', u'?');
    return {QStringList{kTitulo} + kRotulos + kItem1 + item2, kItem3 + QStringList{kTotal, kValorTotal, kRodape}};
}

} // namespace PropostaDuasPaginas
