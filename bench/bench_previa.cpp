// The preview of a 10,000-item proposal, headless, through the real window:
// from the request to page 1 painted, moving to another page, searching
// every page for a text and changing the zoom.

#include "ExecutarBenchmarks.h"
#include "LicitacaoSintetica.h"
#include "TProposta.h"
#include "TVisualizacaoPaginas.h"
#include "TfrmPrintPreview.h"
#include "TrelPropos.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

constexpr long kItens = 10'000;

TProposta& Proposta()
{
    static QTemporaryDir pasta;
    static TProposta proposta;
    static const bool carregada = [] {
        const QString arquivo = pasta.filePath(QStringLiteral("licitacao.ovl"));
        return GerarLicitacao(kItens, kItens / 200, arquivo.toStdString()) && proposta.LerArquivoProposta(arquivo);
    }();
    if (!carregada)
        qFatal("no bid file");
    return proposta;
}

// A preview with every page made and page 1 in view.
struct PreviaPronta {
    PreviaPronta() : relatorio(Proposta()), janela(relatorio)
    {
        janela.show();
        while (janela.Paginas().empty() || janela.Produzindo())
            QApplication::processEvents();
        janela.QRPreview->repaint();
    }
    TrelPropos relatorio;
    TfrmPrintPreview janela;
};

// Notes when the page view first paints a page, from inside the run that
// is still making the others, and stops that run.
class PrimeiraPintura : public QObject {
public:
    explicit PrimeiraPintura(TfrmPrintPreview& janela) : janela_(janela)
    {
        janela.QRPreview->Rolagem()->widget()->installEventFilter(this);
    }
    std::optional<std::chrono::steady_clock::time_point> quando;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !quando && !janela_.Paginas().empty()) {
            quando = std::chrono::steady_clock::now();
            janela_.PreviewCancelClick();
        }
        return false;
    }

private:
    TfrmPrintPreview& janela_;
};

void BM_PrimeiraPaginaPintada(benchmark::State& state)
{
    TProposta& proposta = Proposta();
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        TrelPropos relatorio(proposta);
        TfrmPrintPreview janela(relatorio);
        PrimeiraPintura pintura(janela);
        janela.show();
        while (!pintura.quando || janela.Produzindo())
            QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(*pintura.quando - inicio).count());
    }
}
BENCHMARK(BM_PrimeiraPaginaPintada)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OutraPagina(benchmark::State& state)
{
    PreviaPronta previa;
    for (auto _ : state) {
        previa.janela.NextPageClick();
        previa.janela.QRPreview->repaint();
    }
}
BENCHMARK(BM_OutraPagina)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_PesquisarTodasAsPaginas(benchmark::State& state)
{
    PreviaPronta previa;
    previa.janela.SearchTextClick();
    // In the last item's description only: every page is read.
    previa.janela.EditText->setText(QStringLiteral("texto que nenhuma pagina tem"));
    for (auto _ : state)
        previa.janela.SearchButtonClick();
}
BENCHMARK(BM_PesquisarTodasAsPaginas)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MudarZoom(benchmark::State& state)
{
    PreviaPronta previa;
    bool aumentar = true;
    for (auto _ : state) {
        aumentar ? previa.janela.ZoomInClick() : previa.janela.ZoomOutClick();
        aumentar = !aumentar;
        previa.janela.QRPreview->repaint();
    }
}
BENCHMARK(BM_MudarZoom)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ExecutarBenchmarks(argc, argv);
}
