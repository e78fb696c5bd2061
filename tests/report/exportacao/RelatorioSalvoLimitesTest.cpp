#include "support/BidFiles.h"
#include "support/ExecucaoLimitada.h"

#include "Errors.h"
#include "TExportadorQrp.h"
#include "TExportadorTxt.h"
#include "TExportadorWmf.h"
#include "TFormatoQrp.h"
#include "TLeitorQrp.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Text items of a crafted page: `itens` of them, the n-th placed by `lugar`.
TPagina Pagina(int itens, const std::function<void(int, TItemPagina&)>& lugar)
{
    TPagina pagina;
    pagina.numero = 1;
    pagina.itens.resize(static_cast<size_t>(itens));
    for (int n = 0; n < itens; ++n) {
        TItemPagina& item = pagina.itens[static_cast<size_t>(n)];
        item.texto = QStringLiteral("x");
        item.largura = 2;
        item.altura = 3;
        lugar(n, item);
    }
    return pagina;
}

TFolha Folha(float largura, float altura)
{
    TFolha folha;
    folha.titulo = QStringLiteral("Relatório");
    folha.largura = largura;
    folha.altura = altura;
    return folha;
}

struct TRelatorioForjado {
    TFolha folha;
    std::vector<TPagina> paginas;
};

struct LimiteCase {
    const char* nome;
    std::function<TRelatorioForjado()> forjar;
    std::function<std::unique_ptr<TExportador>(const QString&)> exportador;
    // Why it is refused; none: it is exported.
    const char* causa;
};

class RelatorioSalvoLimitesTest : public testing::TestWithParam<LimiteCase> {};

// Small saved reports made to cost an export gigabytes or hours: each is
// exported or refused, with its reason, in bounded time and memory, and
// leaves nothing behind but itself.
TEST_P(RelatorioSalvoLimitesTest, ACraftedReportIsExportedOrRefusedWithinBoundedTimeAndMemory)
{
    BidFiles arquivos;
    const QString salvo = arquivos.Path(QStringLiteral("forjado.qrp"));
    {
        const TRelatorioForjado forjado = GetParam().forjar();
        TExportadorQrp qrp(salvo);
        ExportarPaginas(forjado.folha, forjado.paginas, qrp);
    }
    const QString saida = arquivos.Path(QStringLiteral("saida"));
    const TFimLimitado fim = ExecutarLimitado(SegundosDeCpuPermitidos(), MegabytesPermitidos(), [&] {
        try {
            const TRelatorioSalvo relatorio = LerRelatorioSalvo(salvo);
            ExportarPaginas(relatorio.folha, relatorio.paginas, *GetParam().exportador(saida));
            return std::string("exportado");
        } catch (const Exception& erro) {
            return erro.Message().toStdString();
        }
    });
    ASSERT_TRUE(fim.concluido) << fim.motivo;
    if (!GetParam().causa) {
        EXPECT_EQ(fim.resultado, "exportado");
        return;
    }
    EXPECT_EQ(fim.resultado,
              QStringLiteral("O relatório salvo %1 é inválido: %2").arg(salvo, QString::fromUtf8(GetParam().causa)).toStdString());
    EXPECT_EQ(QDir(arquivos.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("forjado.qrp")});
}

std::unique_ptr<TExportador> Txt(const QString& saida)
{
    return std::make_unique<TExportadorTxt>(saida + QStringLiteral(".txt"));
}

std::unique_ptr<TExportador> Wmf(const QString& saida)
{
    return std::make_unique<TExportadorWmf>(saida + QStringLiteral(".wmf"));
}

// Every item on a line of its own, down the sheet, at its right edge:
// the most text a page may make of its items.
void NaBordaDireita(const TFolha& folha, int n, TItemPagina& item)
{
    item.x = folha.largura - item.largura;
    item.y = static_cast<float>(n % static_cast<int>((folha.altura - item.altura) / 0.5F)) * 0.5F;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RelatorioSalvoLimitesTest,
    testing::Values(
        // 880 KB whose texts stand 100 m to the right: gigabytes of blanks.
        LimiteCase{"TextosMuitoAlemDaFolha",
                   [] {
                       TRelatorioForjado forjado{Folha(297, 210), {}};
                       forjado.paginas.assign(600, Pagina(29, [](int n, TItemPagina& item) {
                                                  item.x = 99990;
                                                  item.y = static_cast<float>(n);
                                              }));
                       return forjado;
                   },
                   Txt, "a página 1 tem um elemento fora da folha."},
        // 8.8 MB in one page.
        LimiteCase{"UmaPaginaComItensDemais",
                   [] {
                       return TRelatorioForjado{Folha(297, 210),
                                                {Pagina(180000, [](int n, TItemPagina& item) { item.y = n % 200; })}};
                   },
                   Txt, "a página 1 tem 180000 elementos (o máximo é 8000)."},
        // 102 bytes of a 12 m × 12 m sheet.
        LimiteCase{"FolhaDeDozeMetros", [] { return TRelatorioForjado{Folha(12000, 12000), {}}; }, Txt,
                   "a folha de 12000,0 × 12000,0 mm não cabe numa folha A0 (841,0 × 1189,0 mm)."},
        LimiteCase{"FolhaDeLadoNulo", [] { return TRelatorioForjado{Folha(0, 210), {}}; }, Txt,
                   "a folha de 0,0 × 210,0 mm não cabe numa folha A0 (841,0 × 1189,0 mm)."},
        LimiteCase{"FonteEnorme",
                   [] {
                       return TRelatorioForjado{Folha(297, 210),
                                                {Pagina(29, [](int, TItemPagina& item) { item.pontos = 20000; })}};
                   },
                   Txt, "a página 1 tem um texto em fonte de 20000,0 pontos (o máximo é 600)."},
        // 900 KB of pages with nothing on them: 100,000 files.
        LimiteCase{"CemMilPaginasVazias",
                   [] {
                       TRelatorioForjado forjado{Folha(297, 210), {}};
                       forjado.paginas.resize(100000);
                       return forjado;
                   },
                   Wmf,
                   "a página 1 tem 0 elementos, menos que o cabeçalho e o rodapé de uma página da proposta (29)."},
        // As much as the limits let a file of 8.8 MB make: exported.
        LimiteCase{"NoLimiteDeUmaFolhaA0",
                   [] {
                       TRelatorioForjado forjado{Folha(841, 1189), {}};
                       forjado.paginas.assign(22, Pagina(8000, [&folha = forjado.folha](int n, TItemPagina& item) {
                                                  NaBordaDireita(folha, n, item);
                                              }));
                       return forjado;
                   },
                   Txt, nullptr}),
    [](const testing::TestParamInfo<LimiteCase>& caso) { return std::string(caso.param.nome); });

} // namespace
