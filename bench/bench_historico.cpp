// Recording a large saved proposal in the price history on SQLite: one
// transaction, prepared statements; the goal is a second for 100,000 items.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "THistoricoPrecos.h"
#include "TProposta.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

// Keeps one loaded proposal and rebuilds it only when a different item count is asked for. The
// previous proposal is deleted first, and the file is written with 500 lots.
TProposta& Proposta(long itens)
{
    static TProposta* proposta = nullptr;
    static long carregados = 0;
    if (carregados != itens) {
        const QString caminho = Pasta().filePath(QStringLiteral("licitacao-%1.ovl").arg(itens));
        delete proposta;
        proposta = new TProposta;
        if (!GerarLicitacao(itens, 500, caminho.toStdString()) || !proposta->LerArquivoProposta(caminho))
            qFatal("no bid file");
        carregados = itens;
    }
    return *proposta;
}

double PicoDeMemoriaMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // ru_maxrss is treated as kilobytes, as Linux reports it, so dividing by 1024 gives megabytes.
    // It is the peak of the whole process so far, not of this benchmark alone.
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

// Into an empty history (range 1 = 0) or over the same proposal recorded
// before (range 1 = 1), which replaces all its offers.
void BM_RegistrarProposta(benchmark::State& state)
{
    TProposta& proposta = Proposta(state.range(0));
    const bool deNovo = state.range(1) == 1;
    int rodada = 0;
    for (auto _ : state) {
        // Opening a fresh database, and the first recording when de_novo is set, happen outside
        // the timing. Each round gets its own file, numbered by rodada.
        state.PauseTiming();
        const QString arquivo = Pasta().filePath(QStringLiteral("historico-%1.sqlite").arg(++rodada));
        THistoricoPrecos historico({arquivo, false});
        if (!historico.Abrir() || (deNovo && !historico.Registrar(proposta, arquivo, QDateTime::currentDateTimeUtc())))
            state.SkipWithError(historico.Erro().toStdString().c_str());
        state.ResumeTiming();
        // Only this call is timed.
        if (!historico.Registrar(proposta, QStringLiteral("licitacao.ovl"), QDateTime::currentDateTimeUtc()))
            state.SkipWithError(historico.Erro().toStdString().c_str());
        state.PauseTiming();
        // The database, and the -wal and -shm files SQLite may leave beside it, are removed
        // without timing, so rounds do not pile up files in the folder.
        QFile::remove(arquivo);
        QFile::remove(arquivo + QStringLiteral("-wal"));
        QFile::remove(arquivo + QStringLiteral("-shm"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["pico_MB"] = PicoDeMemoriaMb();
}
// Three fixed iterations for each case, each recording 100,000 items.
BENCHMARK(BM_RegistrarProposta)
    ->ArgNames({"itens", "de_novo"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
