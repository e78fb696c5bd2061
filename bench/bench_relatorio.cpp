// The printed proposal of a synthetic bid file (descriptions of about 120
// characters, 200 items a lot): from the bid file to the PDF on the disk,
// how soon the first page is ready for a preview, the proposal in each
// export format, and a saved report written and opened again.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TExportacaoProposta.h"
#include "TExportadorPdf.h"
#include "TExportadorQrp.h"
#include "TLeitorQrp.h"
#include "TProposta.h"
#include "TRegistroExportadores.h"
#include "TrelPropos.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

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

// A loaded proposal, once per size.
TProposta& Proposta(long itens)
{
    static std::map<long, std::unique_ptr<TProposta>> propostas;
    std::unique_ptr<TProposta>& proposta = propostas[itens];
    if (!proposta) {
        proposta = std::make_unique<TProposta>();
        if (!proposta->LerArquivoProposta(Licitacao(itens)))
            qFatal("load failed");
    }
    return *proposta;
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
    TProposta& proposta = Proposta(state.range(0));
    for (auto _ : state) {
        TrelPropos relatorio(proposta);
        relatorio.Produtor().EntrePaginas = [&relatorio] { relatorio.Produtor().Cancelar(); };
        relatorio.Produzir([](TPagina&& pagina) { benchmark::DoNotOptimize(pagina.itens.data()); });
    }
}
BENCHMARK(BM_PrimeiraPagina)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report made and exported in each format of the registry, then saved.
void BM_Exportar(benchmark::State& state)
{
    const auto& registrados = ExportadoresRegistrados();
    const auto indice = static_cast<size_t>(state.range(0));
    const TRegistroExportador& formato = indice < registrados.size() ? registrados[indice] : FormatoRelatorioSalvo();
    state.SetLabel(formato.extensao.toStdString());
    TProposta& proposta = Proposta(10'000);
    const QString saida = Pasta().filePath(QStringLiteral("proposta.") + formato.extensao.toLower());
    for (auto _ : state) {
        const auto exportador = CreateInstance(formato.classe, saida);
        ExportarProposta(proposta, *exportador, false);
    }
}
BENCHMARK(BM_Exportar)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelatorioSalvoIdaEVolta(benchmark::State& state)
{
    TProposta& proposta = Proposta(state.range(0));
    const QString arquivo = Pasta().filePath(QStringLiteral("relatorio.qrp"));
    for (auto _ : state) {
        TExportadorQrp qrp(arquivo);
        ExportarProposta(proposta, qrp, false);
        const TRelatorioSalvo lido = LerRelatorioSalvo(arquivo);
        benchmark::DoNotOptimize(lido.paginas.data());
    }
}
BENCHMARK(BM_RelatorioSalvoIdaEVolta)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
