// A long proposal printed to PDF: 600 landscape pages of 250 small texts,
// mostly right-aligned amounts, some in bold.

#include "TEscritorPdf.h"
#include "TMetricaFonte.h"

#include <QBuffer>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 600 pages of 25 rows by 10 columns is 150,000 texts, all at 7 points.
constexpr int kPaginas = 600;
constexpr int kLinhas = 25;
constexpr int kColunas = 10;
constexpr float kPontos = 7;

TItemPagina Texto(const QString& texto, int linha, int coluna, bool negrito)
{
    TItemPagina item;
    item.texto = texto;
    item.pontos = kPontos;
    item.negrito = negrito;
    item.alinhamento = coluna == 0 ? TAlinhamento::Esquerda : TAlinhamento::Direita;
    // Columns sit 27 apart starting at 10, and rows 7 apart starting at 15, so row 2, column 3 is
    // at (91, 29). Column 0 is left-aligned and the others right-aligned in a box 26 wide.
    item.x = 10.0F + 27.0F * static_cast<float>(coluna);
    item.y = 15.0F + 7.0F * static_cast<float>(linha);
    item.largura = 26;
    item.altura = static_cast<float>(TMetricaFonte::AlturaLinha(kPontos));
    // Text width is measured in advance with the font metrics, using bold metrics when the text is
    // bold.
    item.larguraTexto = static_cast<float>(TMetricaFonte::Largura(texto, kPontos, negrito));
    return item;
}

std::vector<TPagina> Paginas()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    std::vector<TPagina> paginas(kPaginas);
    long valor = 1;
    for (int numero = 0; numero < kPaginas; ++numero) {
        TPagina& pagina = paginas[static_cast<size_t>(numero)];
        pagina.numero = numero + 1;
        for (int linha = 0; linha < kLinhas; ++linha) {
            pagina.itens.push_back(Texto(QStringLiteral("Item %1").arg(numero * kLinhas + linha + 1), linha, 0, false));
            for (int coluna = 1; coluna < kColunas; ++coluna) {
                // A multiplicative sequence modulo 100000007 gives varied amounts with no
                // randomness: 1, 7919, 62710561, and so on.
                valor = valor * 7919 % 100000007;
                // Brazilian formatting with two decimals, a comma as the decimal mark and dots
                // between thousands: 7919 becomes "79,19".
                const QString numeroTexto = brasil.toString(static_cast<double>(valor) / 100, 'f', 2);
                // Only the last column is bold.
                pagina.itens.push_back(Texto(numeroTexto, linha, coluna, coluna == kColunas - 1));
            }
        }
    }
    return paginas;
}

void BM_Pdf(benchmark::State& state)
{
    // Pages are built once, outside the timing.
    const std::vector<TPagina> paginas = Paginas();
    TFolha folha;
    folha.titulo = QStringLiteral("Proposta de preços");
    folha.criacao = QDateTime::currentDateTime();
    qsizetype tamanho = 0;
    for (auto _ : state) {
        TEscritorPdf escritor(folha);
        for (const TPagina& pagina : paginas)
            escritor.AdicionarPagina(pagina);
        // Written to an in-memory buffer so disk speed is not measured. The size of the last
        // output is the one reported.
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        escritor.Gravar(destino);
        tamanho = destino.size();
        benchmark::DoNotOptimize(tamanho);
    }
    state.counters["MB"] = static_cast<double>(tamanho) / 1e6;
    // Items are counted as texts: 600 × 25 × 10 per iteration.
    state.SetItemsProcessed(state.iterations() * kPaginas * kLinhas * kColunas);
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
