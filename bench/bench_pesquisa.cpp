// Finding items in a 100,000-item bid file: building the search after a
// load, one search per key typed (one letter, which matches everything,
// words, a number, nothing), and an item read again after it is posted.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TProposta.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr long kItens = 100'000;
constexpr long kLotes = 500;
constexpr int kLimiteLista = 500;

TProposta& Proposta()
{
    static QTemporaryDir pasta;
    static TProposta proposta;
    static const bool carregada = [] {
        const QString arquivo = pasta.filePath(QStringLiteral("licitacao.ovl"));
        return GerarLicitacao(kItens, kLotes, arquivo.toStdString()) && proposta.LerArquivoProposta(arquivo);
    }();
    if (!carregada)
        qFatal("no bid file");
    return proposta;
}

void BM_ConstruirPesquisa(benchmark::State& state)
{
    TProposta& proposta = Proposta();
    TPesquisaItens pesquisa;
    for (auto _ : state)
        pesquisa.Construir(proposta.mdProdutos, proposta.mdLotes);
    state.counters["itens"] = pesquisa.Count();
}
BENCHMARK(BM_ConstruirPesquisa)->Iterations(5)->Unit(benchmark::kMillisecond);

// Each search as one more key typed gives it.
void BM_Pesquisar(benchmark::State& state, const char* texto)
{
    const TPesquisaItens& pesquisa = Proposta().PesquisaItens();
    const QString consulta = QString::fromUtf8(texto);
    int encontrados = 0;
    for (auto _ : state)
        encontrados = pesquisa.Pesquisar(consulta, kLimiteLista).total;
    state.counters["encontrados"] = encontrados;
}
BENCHMARK_CAPTURE(BM_Pesquisar, uma_letra, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pesquisar, acentos_em_todos, "IDENTIFICAÇÃO")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pesquisar, duas_palavras, "produto 4242")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pesquisar, marca, "marca 96")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pesquisar, numero, "077")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pesquisar, nada, "parafuso sextavado")->Unit(benchmark::kMillisecond);

// A brand typed and posted: the one item is read again, then the lot total.
void BM_GravarMarca(benchmark::State& state)
{
    TProposta& proposta = Proposta();
    TDataSet& produtos = proposta.mdProdutos;
    produtos.First();
    int numero = 0;
    for (auto _ : state) {
        produtos.Edit();
        produtos.FieldByName(QStringLiteral("MARCA")).SetAsString(QStringLiteral("Marca Nova %1").arg(++numero));
        produtos.Post();
    }
}
BENCHMARK(BM_GravarMarca)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
