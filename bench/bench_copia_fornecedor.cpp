// The supplier of a large bid file copied into a small proposal: the items
// of the source are passed over, so the copy costs a read of the file, far
// less than loading it.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TCopiaFornecedor.h"
#include "TProposta.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

QString Licitacao(long itens)
{
    const QString caminho = Pasta().filePath(QStringLiteral("licitacao-%1.ovl").arg(itens));
    if (!QFile::exists(caminho) && !GerarLicitacao(itens, 500, caminho.toStdString()))
        qFatal("no bid file");
    return caminho;
}

void BM_CopiarFornecedor(benchmark::State& state)
{
    const QString origem = Licitacao(state.range(0));
    TProposta destino;
    if (!destino.LerArquivoProposta(Licitacao(1000)))
        state.SkipWithError("load failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(TCopiaFornecedor(origem).CopiarPara(destino.fornecedor));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// A large file is read on a thread of its own: real time, not this thread's.
BENCHMARK(BM_CopiarFornecedor)->ArgName("itens")->Arg(10'000)->Arg(100'000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same file loaded whole, for comparison.
void BM_CarregarOrigem(benchmark::State& state)
{
    const QString origem = Licitacao(state.range(0));
    for (auto _ : state) {
        TProposta proposta;
        if (!proposta.LerArquivoProposta(origem))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CarregarOrigem)->ArgName("itens")->Arg(10'000)->Arg(100'000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
