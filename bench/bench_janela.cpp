// The windows on a 100,000-item bid file, headless: creating the five
// windows of a run, opening the file until the lots page is painted,
// switching to another lot's items, posting a price with the lot total,
// showing the supplier window, and the price history's review of 10,000
// suggestions. Each is timed through the real windows.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TDataSetModel.h"
#include "TJanelas.h"
#include "TfrmFornecedor.h"
#include "TfrmProposta.h"
#include "TfrmSugestoesHistorico.h"
#include "TSugestoesHistorico.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 100,000 items over 500 lots gives 200 items per lot.
constexpr long kItens = 100'000;
constexpr long kLotes = 500;

// The file is written on the first call only, in a folder that lasts the whole run, and every
// benchmark reuses its path.
QString Arquivo()
{
    static QTemporaryDir pasta;
    static const QString caminho = [] {
        const QString arquivo = pasta.filePath(QStringLiteral("licitacao.ovl"));
        GerarLicitacao(kItens, kLotes, arquivo.toStdString());
        return arquivo;
    }();
    return caminho;
}

void Pintar()
{
    // Runs the pending events once, which is when the offscreen windows paint.
    QApplication::processEvents();
}

// A proposal window already shown, with the bid file opened and painted, for benchmarks that time
// only what comes after.
std::unique_ptr<TfrmProposta> JanelaAberta()
{
    auto janela = std::make_unique<TfrmProposta>();
    janela->show();
    janela->AbrirArquivo(Arquivo());
    Pintar();
    return janela;
}

void BM_CriarJanelas(benchmark::State& state)
{
    for (auto _ : state) {
        // All windows of a run are built and destroyed each iteration, and only the proposal
        // window is shown.
        TJanelas janelas;
        janelas.Proposta().show();
        Pintar();
    }
}
BENCHMARK(BM_CriarJanelas)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AbrirArquivo(benchmark::State& state)
{
    for (auto _ : state) {
        auto janela = std::make_unique<TfrmProposta>();
        janela->show();
        Pintar();
        // Manual timing: creating, showing and first painting the window are left out, and only
        // the open and the paint after it count.
        const auto inicio = std::chrono::steady_clock::now();
        janela->AbrirArquivo(Arquivo());
        Pintar();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
    }
}
BENCHMARK(BM_AbrirArquivo)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TrocarDeLote(benchmark::State& state)
{
    auto janela = JanelaAberta();
    TDataSet& lotes = janela->proposta.mdLotes;
    int lote = 1;
    for (auto _ : state) {
        // Cycles through lots 2 to 500, then 1, so each iteration shows a different lot.
        lote = lote % kLotes + 1;
        // Goes to the lot page, moves the lot cursor, then returns to the item page, as switching
        // lots in the window does.
        janela->pgProposta->setCurrentWidget(janela->tsLote);
        lotes.SetRecNo(lote);
        janela->pgProposta->setCurrentWidget(janela->tsProduto);
        Pintar();
    }
}
BENCHMARK(BM_TrocarDeLote)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_GravarPreco(benchmark::State& state)
{
    auto janela = JanelaAberta();
    // Lot 250, halfway through the file.
    janela->proposta.mdLotes.SetRecNo(kLotes / 2);
    janela->pgProposta->setCurrentWidget(janela->tsProduto);
    Pintar();
    TDataSetModel& itens = janela->grdProdutoModel();
    // Column 7 of the item grid's model is taken as the price column.
    constexpr int kColunaPreco = 7;
    int centavos = 1;
    for (auto _ : state) {
        // Cents run from 2 to 99, then 1, so each post changes the value: the padded argument
        // turns 2 into "0,02".
        centavos = centavos % 99 + 1;
        itens.setData(itens.index(1, kColunaPreco), QStringLiteral("0,%1").arg(centavos, 2, 10, QLatin1Char('0')));
        // Each price is posted and painted before the next one.
        itens.PostPending();
        Pintar();
    }
}
BENCHMARK(BM_GravarPreco)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_MostrarFornecedor(benchmark::State& state)
{
    TJanelas janelas;
    janelas.Proposta().show();
    janelas.Proposta().AbrirArquivo(Arquivo());
    Pintar();
    for (auto _ : state) {
        // frmFornecedor is a global window; each round shows it, paints it and closes it.
        frmFornecedor->show();
        Pintar();
        frmFornecedor->close();
    }
}
BENCHMARK(BM_MostrarFornecedor)->Iterations(20)->Unit(benchmark::kMillisecond);

// Goal: the review of a 10,000-item bid's suggestions opens, paints, checks
// every row and hands them over in under 100 ms.
void BM_RevisarSugestoes(benchmark::State& state)
{
    std::vector<TSugestaoHistorico> sugestoes(10'000);
    for (size_t i = 0; i < sugestoes.size(); ++i) {
        TSugestaoHistorico& s = sugestoes[i];
        // 100 suggestions per lot: index 4242 becomes lot 43, item 43.
        s.lote = static_cast<int>(i / 100) + 1;
        s.item = static_cast<int>(i % 100) + 1;
        s.nome = QStringLiteral("PRODUTO %1").arg(i);
        // Types cycle over the first three values of the enumeration.
        s.tipo = static_cast<TTipoSugestao>(i % 3);
        s.pontuacao = 0.5;
        s.ultima.entidade = QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO");
        s.ultima.marca = QStringLiteral("Marca %1").arg(i);
        s.ultima.preco = 1.25;
        s.ofertas = 3;
    }
    for (auto _ : state) {
        TfrmSugestoesHistorico revisao(sugestoes);
        revisao.show();
        Pintar();
        // The click on btnMarcarTodos and the paint after it are timed, and Escolhidas is then
        // kept from being optimized away.
        revisao.btnMarcarTodos->click();
        Pintar();
        benchmark::DoNotOptimize(revisao.Escolhidas());
    }
}
BENCHMARK(BM_RevisarSugestoes)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform must be set before QApplication is built, so the windows run with no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
