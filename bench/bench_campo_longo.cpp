// One item text full of escapes, up to the longest line a bid file may
// hold, loaded and saved: un-escaping and escaping are each one pass over
// the text.

#include "ExecutarBenchmarks.h"
#include "TEscritorProposta.h"
#include "TProposta.h"
#include "TvoTextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

enum Coluna { kNome, kDescricao };

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

// A bid file of one item whose name or description is "#124" repeated up
// to the size in megabytes.
QString Arquivo(long megabytes, Coluna coluna)
{
    const QString caminho = Pasta().filePath(QStringLiteral("campo-%1-%2.ovl").arg(megabytes).arg(coluna));
    if (QFile::exists(caminho))
        return caminho;
    const QByteArray campo = QByteArray("#124").repeated(megabytes * 1'000'000 / 4);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        qFatal("no bid file");
    arquivo.write("#HEADER\r\n000001|E|000001|2019|1|1|1|1|0|0|0|\r\n#END\r\n#BODY\r\n001|L|1|1.1.1|");
    arquivo.write(coluna == kNome ? campo : QByteArray("X"));
    arquivo.write("|1,00|UN||0,00|0,00|");
    arquivo.write(coluna == kDescricao ? campo : QByteArray());
    arquivo.write("||||0||0|\r\n#END\r\n");
    return caminho;
}

void BM_CarregarCampoLongo(benchmark::State& state)
{
    const QString caminho = Arquivo(state.range(0), static_cast<Coluna>(state.range(1)));
    for (auto _ : state) {
        TProposta proposta;
        if (!proposta.LerArquivoProposta(caminho))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}
// Loading runs on two threads: real time, not this thread's.
BENCHMARK(BM_CarregarCampoLongo)
    ->ArgsProduct({{1, 8}, {kNome, kDescricao}})
    ->ArgNames({"MB", "descricao"})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The description as loaded ("|" repeated) written back with its escapes.
// A name is cut to its field's size when loaded, so it is not measured here.
void BM_GravarCampoLongo(benchmark::State& state)
{
    TProposta proposta;
    if (!proposta.LerArquivoProposta(Arquivo(state.range(0), kDescricao)))
        state.SkipWithError("load failed");
    const QString saida = Pasta().filePath(QStringLiteral("saida.ovl"));
    for (auto _ : state) {
        TvoTextFile arquivo(saida, QStringLiteral("w"));
        TEscritorProposta(proposta).Escrever(arquivo);
        arquivo.Close();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}
BENCHMARK(BM_GravarCampoLongo)->ArgName("MB")->Arg(1)->Arg(8)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
