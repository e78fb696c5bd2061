// The printed proposal of a synthetic bid file (descriptions of about 120
// characters, 200 items a lot): from the bid file to the PDF on the disk,
// and how soon the first page is ready for a preview.

#include "LicitacaoSintetica.h"
#include "TExportacaoProposta.h"
#include "TExportadorPdf.h"
#include "TProposta.h"
#include "TrelPropos.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace {

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

QString Licitacao(long itens)
{
    static std::map<long, QString> arquivos;
    auto [onde, novo] = arquivos.try_emplace(itens);
    if (novo) {
        onde->second = Pasta().filePath(QStringLiteral("licitacao-%1.ovl").arg(itens));
        if (!GerarLicitacao(itens, itens / 200, onde->second.toStdString()))
            qFatal("no bid file");
    }
    return onde->second;
}

void BM_LicitacaoParaPdf(benchmark::State& state)
{
    const QString arquivo = Licitacao(state.range(0));
    const QString saida = Pasta().filePath(QStringLiteral("proposta.pdf"));
    for (auto _ : state) {
        TProposta proposta;
        if (!proposta.LerArquivoProposta(arquivo))
            state.SkipWithError("load failed");
        TExportadorPdf pdf(saida);
        ExportarProposta(proposta, pdf, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LicitacaoParaPdf)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the start of a run to the first page handed over; the run stops there,
// as a preview's would go on in the background.
void BM_PrimeiraPagina(benchmark::State& state)
{
    TProposta proposta;
    if (!proposta.LerArquivoProposta(Licitacao(state.range(0))))
        state.SkipWithError("load failed");
    for (auto _ : state) {
        TrelPropos relatorio(proposta);
        relatorio.Produtor().EntrePaginas = [&relatorio] { relatorio.Produtor().Cancelar(); };
        relatorio.Produzir([](TPagina&& pagina) { benchmark::DoNotOptimize(pagina.itens.data()); });
    }
}
BENCHMARK(BM_PrimeiraPagina)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
