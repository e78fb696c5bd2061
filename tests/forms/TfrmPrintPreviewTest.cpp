/*
 * Tests the print preview window over a proposal report: pages built in the background, paging and
 * zoom limits, text search, saving and exporting in each registered format, opening a saved
 * report, printing, copying to the clipboard, keys and wheel, cancelling work and refusing to
 * close while busy. SetUp loads a proposal with one lot of 60 items. Abrir builds a TrelPropos and
 * a TfrmPrintPreview over it, shows the window and pumps events until production ends. Most tests
 * answer file choice and printer set-up through the EscolherArquivo and ConfigurarImpressora
 * callbacks, while a few let the real dialogs or message boxes open and answer them there. Tratar
 * routes a handler through DispatchGuarded so that an error surfaces as the message
 * ScriptedInteraction expects.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "Errors.h"
#include "AutoCreate.h"
#include "TApplication.h"
#include "TFormatoQrp.h"
#include "TRelatorio.h"
#include "TfrmRelPropos.h"
#include "TExportadorWmf.h"
#include "TLeitorQrp.h"
#include "TRegistroExportadores.h"
#include "TVisualizacaoPaginas.h"
#include "TfrmPrintPreview.h"
#include "TrelPropos.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Enough items in one lot for several pages.
QStringList LinhasComItens(int itens)
{
    QStringList linhas = LinhasCompletas();
    // Every line between "#BODY" and "#END" is removed, and the generated items are inserted where
    // the old ones were, in order. With itens = 3, the body becomes PRODUTO 1, 2, 3, all in lot
    // 001.
    const auto inicio = linhas.indexOf(QStringLiteral("#BODY")) + 1;
    const auto fim = linhas.indexOf(QStringLiteral("#END"), inicio);
    linhas.erase(linhas.begin() + inicio, linhas.begin() + fim);
    for (int item = 1; item <= itens; ++item)
        linhas.insert(inicio + item - 1,
                      QStringLiteral("001|LOTE 001|%1|1.1.%1|PRODUTO %1|2,00|UN|Marca|10,00|50,00|Uma descrição||"
                                     "Modelo||0||0|")
                          .arg(item));
    return linhas;
}

// What the first bytes of a file of each format are.
bool TemFormato(const QByteArray& inicio, const QString& extensao)
{
    // Extensions are compared in capitals, so "pdf" and "PDF" are the same format; an extension
    // not listed here never matches.
    const QString ext = extensao.toUpper();
    if (ext == QLatin1String("QRP"))
        return inicio.startsWith(QByteArray(TFormatoQrp::kAssinatura, sizeof(TFormatoQrp::kAssinatura) - 1));
    if (ext == QLatin1String("PDF"))
        return inicio.startsWith("%PDF");
    if (ext == QLatin1String("XLS"))
        return inicio.startsWith("\xD0\xCF\x11\xE0");
    if (ext == QLatin1String("RTF"))
        return inicio.startsWith("{\\rtf");
    if (ext == QLatin1String("WMF"))
        return inicio.startsWith("\xD7\xCD\xC6\x9A");
    if (ext == QLatin1String("QRX"))
        return inicio.startsWith("<?xml") && inicio.contains("<relatorio");
    if (ext == QLatin1String("HTM"))
        return inicio.contains("<html") || inicio.contains("<!DOCTYPE");
    // CSV and TXT are told apart by their contents: a semicolon and no form feed for CSV, the
    // reverse for TXT.
    if (ext == QLatin1String("CSV"))
        return inicio.contains(';') && !inicio.contains('\f');
    if (ext == QLatin1String("TXT"))
        return inicio.contains('\f') && !inicio.contains(';');
    return false;
}

QByteArray Conteudo(const QString& arquivo)
{
    QFile entrada(arquivo);
    // A file that cannot be opened gives empty bytes, which TemFormato rejects for every format.
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}

QStringList Resultados(const QListWidget& lista)
{
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i)
        textos.append(lista.item(i)->text());
    return textos;
}

class TfrmPrintPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Sixty items fill several pages; the first test checks there are at least three.
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasComItens(60))));
    }

    // The window shown, its report run to the end.
    TfrmPrintPreview& Abrir(bool salvarComo = false)
    {
        // previewSalvarComo decides whether the SaveAs action is offered.
        proposta.previewSalvarComo = salvarComo;
        relatorio = std::make_unique<TrelPropos>(proposta);
        // janela is declared after relatorio, so it is destroyed first and never outlives the
        // report it shows.
        janela = std::make_unique<TfrmPrintPreview>(*relatorio);
        janela->show();
        Esperar();
        return *janela;
    }

    void Esperar()
    {
        // At most 1000 event passes while pages are still being made or none exists yet; a
        // cancelled run may stop with fewer pages, but never with none.
        for (int i = 0; i < 1000 && (janela->Produzindo() || janela->Paginas().empty()); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(janela->Paginas().empty());
    }

    int PaginasDoRelatorioInteiro()
    {
        // A second report over the same proposal, produced in one go, gives the page count the
        // window must reach.
        TrelPropos outro(proposta);
        return static_cast<int>(outro.ProduzirTodas().size());
    }

    // Runs a handler as the application runs an event: an error is shown.
    static void Tratar(const std::function<void()>& handler)
    {
        DispatchGuarded([&] {
            handler();
            return true;
        });
    }

    ScriptedInteraction script;
    BidFiles files;
    TProposta proposta;
    std::unique_ptr<TrelPropos> relatorio;
    std::unique_ptr<TfrmPrintPreview> janela;
};

TEST_F(TfrmPrintPreviewTest, OpensOnPageOneWithTheToolBarReadyAndTheSidePanelsHidden)
{
    TfrmPrintPreview& frm = Abrir();
    const int total = PaginasDoRelatorioInteiro();
    ASSERT_GE(total, 3);
    EXPECT_EQ(static_cast<int>(frm.Paginas().size()), total);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS"));
    EXPECT_TRUE(frm.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(frm.PanelSearchText->isVisible());
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_FALSE(frm.Timer->isActive());
    EXPECT_EQ(frm.QRPreview->PageNumber(), 1);
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    EXPECT_EQ(frm.EditPage->text(), QStringLiteral("1"));
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("100"));
    EXPECT_EQ(frm.LabelLastPage->text(), QStringLiteral(" de ") + QString::number(total));
    EXPECT_TRUE(frm.NextPage->isEnabled());
    EXPECT_EQ(frm.NextPage->toolTip(), QStringLiteral("Próxima página"));
    EXPECT_EQ(frm.NextPage->statusTip(), QStringLiteral("Próxima página"));
    EXPECT_FALSE(frm.SaveAs->isVisible());
    EXPECT_TRUE(frm.OpenFile->isVisible());
    // Real size: the paper's millimetres at the screen's resolution.
    const QWidget* papel = frm.QRPreview->Rolagem()->widget();
    // A4 landscape is 297 mm wide; millimetres / 25.4 × dpi gives pixels, so at 96 dpi that is
    // about 1122.5 px, within one pixel.
    EXPECT_NEAR(papel->width(), 297 * frm.QRPreview->logicalDpiX() / 25.4, 1);
}

TEST_F(TfrmPrintPreviewTest, SaveAsOnlyWhenTheProposalOffersIt)
{
    EXPECT_TRUE(Abrir(true).SaveAs->isVisible());
    EXPECT_TRUE(janela->OpenFile->isVisible());
}

TEST_F(TfrmPrintPreviewTest, ZoomStaysWithinItsLimits)
{
    TfrmPrintPreview& frm = Abrir();
    const struct {
        const char* digitado;
        void (TfrmPrintPreview::*acao)();
        const char* zoom;
    } cases[] = {
        {"895", &TfrmPrintPreview::ZoomInClick, "900"},  {"900", &TfrmPrintPreview::ZoomInClick, "900"},
        {"15", &TfrmPrintPreview::ZoomOutClick, "10"},   {"10", &TfrmPrintPreview::ZoomOutClick, "10"},
        {"5", &TfrmPrintPreview::EditZoomExit, "10"},    {"2000", &TfrmPrintPreview::EditZoomExit, "900"},
        {"250", &TfrmPrintPreview::EditZoomExit, "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digitado);
        frm.EditZoom->setText(QString::fromLatin1(c.digitado));
        (frm.*c.acao)();
        EXPECT_EQ(frm.EditZoom->text(), QString::fromLatin1(c.zoom));
        EXPECT_EQ(frm.QRPreview->Zoom(), QString::fromLatin1(c.zoom).toInt());
    }

    // An empty box leaves the zoom at the 250 set by the last case.
    frm.EditZoom->clear();
    frm.EditZoomExit();
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);

    // Refused once: the box shows the zoom in force again, so the next
    // click zooms instead of refusing the same text again.
    script.Expect(MessageKind::Erro, QStringLiteral("'abc' não é um número inteiro válido."));
    frm.EditZoom->setText(QStringLiteral("abc"));
    Tratar([&] { frm.ZoomInClick(); });
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("250"));
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);
    Tratar([&] { frm.ZoomInClick(); });
    EXPECT_EQ(frm.QRPreview->Zoom(), 260);

    frm.Zoom100->trigger();
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("100"));
    const QWidget* papel = frm.QRPreview->Rolagem()->widget();
    const QSize area = frm.QRPreview->Rolagem()->maximumViewportSize();
    frm.ZoomFit->trigger();
    EXPECT_EQ(frm.EditZoom->text(), QString::number(frm.QRPreview->Zoom()));
    EXPECT_LE(papel->width(), area.width());
    EXPECT_LE(papel->height(), area.height());
    // A4 landscape is 297 by 210, so the paper fills either the width or the height; for an area
    // of 1000 × 600 that is min(1000, 848), and the paper must be wider than about 831.
    EXPECT_GT(papel->width() * 1.02, std::min(area.width(), area.height() * 297 / 210));
    frm.ZoomToWidth->trigger();
    EXPECT_EQ(frm.EditZoom->text(), QString::number(frm.QRPreview->Zoom()));
    EXPECT_LE(papel->width(), area.width());
    EXPECT_GT(papel->width(), area.width() * 0.9);
}

TEST_F(TfrmPrintPreviewTest, ThePageBoxShowsThePageTypedWithinThePagesThereAre)
{
    TfrmPrintPreview& frm = Abrir();
    const int total = static_cast<int>(frm.Paginas().size());
    const struct {
        const char* digitado;
        int pagina;
        const char* caixa;
    } cases[] = {{"2", 2, "2"}, {"0", 1, "1"}, {"99", total, nullptr}, {"", total, ""}, {"-4", 1, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digitado);
        frm.EditPage->setText(QString::fromLatin1(c.digitado));
        frm.EditPageExit();
        EXPECT_EQ(frm.QRPreview->PageNumber(), c.pagina);
        EXPECT_EQ(frm.EditPage->text(), c.caixa ? QString::fromLatin1(c.caixa) : QString::number(total));
    }

    script.Expect(MessageKind::Erro, QStringLiteral("'2a' não é um número inteiro válido."));
    frm.EditPage->setText(QStringLiteral("2a"));
    Tratar([&] { frm.EditPageExit(); });
    // The refused text leaves the page where the previous case left it.
    EXPECT_EQ(frm.QRPreview->PageNumber(), 1);
}

TEST_F(TfrmPrintPreviewTest, PriorAndNextStopAtTheEnds)
{
    TfrmPrintPreview& frm = Abrir();
    const int total = static_cast<int>(frm.Paginas().size());
    const struct {
        QAction* TfrmPrintPreview::*botao;
        int pagina;
    } passos[] = {
        {&TfrmPrintPreview::PriorPage, 1}, {&TfrmPrintPreview::NextPage, 2},      {&TfrmPrintPreview::NextPage, 3},
        {&TfrmPrintPreview::PriorPage, 2}, {&TfrmPrintPreview::LastPage, total},  {&TfrmPrintPreview::NextPage, total},
        {&TfrmPrintPreview::PriorPage, total - 1}, {&TfrmPrintPreview::FirstPage, 1},
    };
    int passo = 0;
    for (const auto& p : passos) {
        SCOPED_TRACE(++passo);
        (frm.*p.botao)->trigger();
        EXPECT_EQ(frm.QRPreview->PageNumber(), p.pagina);
        EXPECT_EQ(frm.EditPage->text(), QString::number(p.pagina));
    }
}

TEST_F(TfrmPrintPreviewTest, SearchListsThePagesHoldingTheTextAndJumpsToThem)
{
    TfrmPrintPreview& frm = Abrir();
    const int total = static_cast<int>(frm.Paginas().size());
    frm.SearchText->trigger();
    // While the search panel is open, the search action and page buttons are disabled, and only
    // closing stays available.
    EXPECT_TRUE(frm.PanelSearchText->isVisible());
    EXPECT_EQ(frm.PanelSearchText->width(), 239);
    EXPECT_FALSE(frm.SearchText->isEnabled());
    EXPECT_FALSE(frm.NextPage->isEnabled());
    EXPECT_TRUE(frm.ClosePreview->isEnabled());
    EXPECT_FALSE(frm.CheckMatchCase->isChecked());

    QStringList todas;
    for (int pagina = 1; pagina <= total; ++pagina)
        todas.append(QStringLiteral("Page ") + QString::number(pagina));
    const QStringList nenhuma = {QStringLiteral("No matching text")};
    const struct {
        const char* texto;
        bool maiusculas;
        QStringList resultado;
    } cases[] = {
        {"proposta de fornecimento", false, todas},
        {"proposta de fornecimento", true, nenhuma},
        {"PROPOSTA DE FORNECIMENTO", true, todas},
        {"", false, nenhuma},
        // Texts of two items do not join up.
        {"PRODUTO 1PRODUTO", false, nenhuma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        frm.EditText->setText(QString::fromUtf8(c.texto));
        frm.CheckMatchCase->setChecked(c.maiusculas);
        frm.SearchButton->click();
        EXPECT_EQ(Resultados(*frm.ListBoxSearchResult), c.resultado);
        EXPECT_TRUE(frm.SearchButton->isEnabled());
        EXPECT_TRUE(frm.CloseButtonSearch->isEnabled());
    }

    // "No matching text" leads to page 1.
    frm.EditPage->setText(QStringLiteral("3"));
    frm.QRPreview->SetPageNumber(3);
    frm.ListBoxSearchResult->setCurrentRow(0);
    frm.ListBoxSearchResultClick();
    EXPECT_EQ(frm.QRPreview->PageNumber(), 1);
    EXPECT_EQ(frm.EditPage->text(), QStringLiteral("1"));

    // The proposal total is on the last page only.
    frm.EditText->setText(QStringLiteral("total da proposta"));
    frm.CheckMatchCase->setChecked(false);
    frm.SearchButton->click();
    // ASSERT, because the click below would index an empty list.
    ASSERT_EQ(Resultados(*frm.ListBoxSearchResult), QStringList{QStringLiteral("Page ") + QString::number(total)});
    frm.ListBoxSearchResult->setCurrentRow(0);
    frm.ListBoxSearchResultClick();
    EXPECT_EQ(frm.QRPreview->PageNumber(), total);
    EXPECT_EQ(frm.EditPage->text(), QString::number(total));

    frm.CloseButtonSearch->click();
    EXPECT_FALSE(frm.PanelSearchText->isVisible());
    // Closing the panel gives back the search action and the paging, which Prior and Next then
    // show.
    EXPECT_TRUE(frm.SearchText->isEnabled());
    frm.PriorPage->trigger();
    EXPECT_EQ(frm.QRPreview->PageNumber(), total - 1);
    frm.NextPage->trigger();
    EXPECT_EQ(frm.QRPreview->PageNumber(), total);
}

TEST_F(TfrmPrintPreviewTest, SavesTheReportOrExportsItWithTheChosenFilter)
{
    TfrmPrintPreview& frm = Abrir(true);
    TPedidoArquivo pedido;
    QString arquivo;
    int filtro = 0;
    // The callback records the request and returns the test's chosen name and filter, a 1-based
    // position in pedido.filtros.
    frm.EscolherArquivo = [&](const TPedidoArquivo& p) -> std::optional<TArquivoEscolhido> {
        pedido = p;
        return TArquivoEscolhido{arquivo, filtro};
    };

    arquivo = files.Path(QStringLiteral("relatorio.QRP"));
    // Filter 1 is the window's own saved-report format, read back with LerRelatorioSalvo.
    filtro = 1;
    frm.SaveAs->trigger();
    EXPECT_TRUE(pedido.salvar);
    EXPECT_EQ(pedido.titulo, QStringLiteral("Salvar como"));
    EXPECT_EQ(pedido.sufixoPadrao, QStringLiteral("QRP"));
    ASSERT_FALSE(pedido.filtros.isEmpty());
    EXPECT_EQ(pedido.filtros.first(), QStringLiteral("QuickReport file(*.QRP)"));
    // Beside the bid file, named after the title, not in the program's folder.
    EXPECT_EQ(pedido.pasta, QFileInfo(proposta.Arquivo()).absolutePath());
    EXPECT_EQ(pedido.nomeProposto, QStringLiteral("PROPOSTA DE FORNECIMENTO DE PRODUTOS - SERVIÇOS"));
    const TRelatorioSalvo salvo = LerRelatorioSalvo(arquivo);
    EXPECT_EQ(salvo.paginas.size(), frm.Paginas().size());
    EXPECT_EQ(salvo.folha.titulo, TrelPropos::kTitulo);
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_TRUE(frm.NextPage->isEnabled());

    arquivo = files.Path(QStringLiteral("relatorio.CSV"));
    // indexOf counts from 0 and filters from 1, hence the + 1; a missing entry gives 0, which the
    // ASSERT catches.
    filtro = static_cast<int>(pedido.filtros.indexOf(QStringLiteral("Comma Separated (*.CSV)"))) + 1;
    ASSERT_GE(filtro, 2);
    frm.SaveAs->trigger();
    QFile csv(arquivo);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray conteudo = csv.readAll();
    EXPECT_TRUE(conteudo.contains(';'));
    EXPECT_TRUE(conteudo.contains("PRODUTO 1"));

    // Every other filter writes its format's file, named as typed (the
    // metafile a file per page).
    for (int outro = 2; outro <= pedido.filtros.size(); ++outro) {
        // Filter n maps to registry entry n − 2, so the registry's order must follow the filter
        // list after its first entry.
        const TRegistroExportador& formato = ExportadoresRegistrados()[static_cast<size_t>(outro - 2)];
        SCOPED_TRACE(formato.nome.toStdString());
        arquivo = files.Path(QStringLiteral("todos.") + formato.extensao.toLower());
        filtro = outro;
        frm.SaveAs->trigger();
        // A WMF of several pages goes to one file per page, so page 1's file is the one checked.
        const QString escrito = formato.extensao == QLatin1String("WMF") && frm.Paginas().size() > 1
                                    ? TExportadorWmf::ArquivoDaPagina(arquivo, 1)
                                    : arquivo;
        EXPECT_GT(QFileInfo(escrito).size(), 0);
    }
}

TEST_F(TfrmPrintPreviewTest, OpensASavedReportAndKeepsThePagesWhenItCannot)
{
    TfrmPrintPreview& frm = Abrir(true);
    const size_t total = frm.Paginas().size();
    QString arquivo = files.Path(QStringLiteral("salvo.QRP"));
    // The report is saved first, so the open below has a real file to read.
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{arquivo, 1}); };
    frm.SaveAs->trigger();

    TPedidoArquivo pedido;
    frm.EscolherArquivo = [&](const TPedidoArquivo& p) {
        pedido = p;
        return std::optional(TArquivoEscolhido{arquivo, 1});
    };
    // Opening from the last page shows that the page and its box go back to 1.
    frm.LastPage->trigger();
    frm.OpenFile->trigger();
    EXPECT_FALSE(pedido.salvar);
    EXPECT_EQ(pedido.titulo, QStringLiteral("Abrir relatório"));
    EXPECT_EQ(pedido.filtros, QStringList{QStringLiteral("QuickReport file (*.QRP)")});
    EXPECT_EQ(pedido.sufixoPadrao, QStringLiteral("QRP"));
    EXPECT_EQ(frm.Paginas().size(), total);
    EXPECT_EQ(frm.QRPreview->PageNumber(), 1);
    EXPECT_EQ(frm.EditPage->text(), QStringLiteral("1"));

    arquivo = files.Path(QStringLiteral("nao_existe.QRP"));
    // A missing file is reported as information and the pages in view stay.
    script.Expect(MessageKind::Informacao, QStringLiteral("File does not exist"));
    frm.OpenFile->trigger();
    EXPECT_EQ(frm.Paginas().size(), total);

    arquivo = files.WriteBytes(QStringLiteral("estragado.QRP"), QByteArray("nada disso"));
    QString erro;
    try {
        // The expected error text comes from reading the damaged file directly, so the test takes
        // whatever message the reader gives.
        LerRelatorioSalvo(arquivo);
    } catch (const Exception& e) {
        erro = e.Message();
    }
    ASSERT_FALSE(erro.isEmpty());
    script.Expect(MessageKind::Erro, erro);
    // Called through Tratar so the error is shown; afterwards the progress strip, timer and
    // buttons are as before.
    Tratar([&] { frm.OpenFileClick(); });
    EXPECT_EQ(frm.Paginas().size(), total);
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_FALSE(frm.Timer->isActive());
    EXPECT_TRUE(frm.NextPage->isEnabled());
}

TEST_F(TfrmPrintPreviewTest, CloseIsRefusedWhileThePagesAreMade)
{
    relatorio = std::make_unique<TrelPropos>(proposta);
    janela = std::make_unique<TfrmPrintPreview>(*relatorio);
    std::optional<bool> fechouDuranteProducao;
    janela->show();
    // Runs between the first pages.
    QTimer::singleShot(0, [&] { fechouDuranteProducao = janela->close(); });
    Esperar();
    ASSERT_TRUE(fechouDuranteProducao.has_value());
    EXPECT_FALSE(*fechouDuranteProducao);
    EXPECT_TRUE(janela->isVisible());
    // Production still ran to the end after the refused close.
    EXPECT_EQ(static_cast<int>(janela->Paginas().size()), PaginasDoRelatorioInteiro());
    janela->ClosePreview->trigger();
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(TfrmPrintPreviewTest, CancelStopsMakingPages)
{
    const int total = PaginasDoRelatorioInteiro();
    relatorio = std::make_unique<TrelPropos>(proposta);
    janela = std::make_unique<TfrmPrintPreview>(*relatorio);
    janela->show();
    // Cancel is triggered in the first event pass of production, so fewer pages than the full
    // report remain.
    QTimer::singleShot(0, [&] { janela->PreviewCancel->trigger(); });
    Esperar();
    EXPECT_LT(static_cast<int>(janela->Paginas().size()), total);
    EXPECT_TRUE(relatorio->Produtor().Cancelado());
}

TEST_F(TfrmPrintPreviewTest, ThePrinterStartsFromTheReportsSettingsAndOpenedPagesLeaveThemAlone)
{
    relatorio = std::make_unique<TrelPropos>(proposta);
    // The report's printer options are set before the window is built, and the printer starts from
    // them.
    relatorio->OpcoesImpressora.copias = 3;
    relatorio->OpcoesImpressora.agrupar = true;
    proposta.previewSalvarComo = true;
    janela = std::make_unique<TfrmPrintPreview>(*relatorio);
    janela->show();
    Esperar();
    EXPECT_EQ(janela->Impressora().copyCount(), 3);
    EXPECT_TRUE(janela->Impressora().collateCopies());

    const QString salvo = files.Path(QStringLiteral("salvo.qrp"));
    janela->EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional<TArquivoEscolhido>({salvo, 1}); };
    janela->SaveAs->trigger();
    // After the saved report is reopened, a set-up change reaches the window's printer but not the
    // report's options.
    janela->OpenFile->trigger();
    janela->ConfigurarImpressora = [](QPrinter& impressora) {
        impressora.setCopyCount(5);
        return true;
    };
    janela->PrintConfig->trigger();
    EXPECT_EQ(janela->Impressora().copyCount(), 5);
    EXPECT_EQ(relatorio->OpcoesImpressora.copias, 3);
}

TEST_F(TfrmPrintPreviewTest, PrintsEveryPageOnA4LandscapeWithoutADialog)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // pdfinfo and pdftotext have to be on the path; without them the test is skipped.
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils não instalado";
    TfrmPrintPreview& frm = Abrir();
    frm.ConfigurarImpressora = [](QPrinter& impressora) {
        impressora.setCopyCount(2);
        return true;
    };
    frm.EditZoom->setText(QStringLiteral("150"));
    frm.EditZoomExit();
    frm.PrintConfig->trigger();
    EXPECT_EQ(frm.Impressora().copyCount(), 2);
    // Unlike the opened-file case above, the report keeps the copy count chosen here.
    EXPECT_EQ(relatorio->OpcoesImpressora.copias, 2) << "the report keeps the user's choices";
    // The set-up returns the zoom from 150 to 100.
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    EXPECT_TRUE(frm.NextPage->isEnabled());

    // One copy, printed to a PDF file in the test folder, so no printer and no dialog is needed.
    frm.Impressora().setCopyCount(1);
    const QString pdf = files.Path(QStringLiteral("impresso.pdf"));
    frm.Impressora().setOutputFormat(QPrinter::PdfFormat);
    frm.Impressora().setOutputFileName(pdf);
    frm.PrintDirect->trigger();
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_TRUE(frm.NextPage->isEnabled());

    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished());
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo's line "Pages: N" must match the pages in view.
    const QRegularExpression paginas(QStringLiteral("Pages:\\s+%1\n").arg(frm.Paginas().size()));
    EXPECT_TRUE(saida.contains(paginas)) << saida.toStdString();
    const QRegularExpressionMatch tamanho =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)")).match(saida);
    ASSERT_TRUE(tamanho.hasMatch()) << saida.toStdString();
    // Width greater than height, in points, means landscape.
    EXPECT_GT(tamanho.captured(1).toDouble(), tamanho.captured(2).toDouble());
    QProcess texto;
    // "-" makes pdftotext write the text to its standard output.
    texto.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(TrelPropos::kTitulo));
}

TEST_F(TfrmPrintPreviewTest, CopiesThePageInViewAsAPictureAndAnImage)
{
    TfrmPrintPreview& frm = Abrir();
    // The copy is taken of page 2, the page in view.
    frm.NextPage->trigger();
    frm.CopyPage->trigger();
    const QMimeData* dados = QApplication::clipboard()->mimeData();
    ASSERT_NE(dados, nullptr);
    const QByteArray svg = dados->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(dados->hasImage());
    EXPECT_FALSE(qvariant_cast<QImage>(dados->imageData()).isNull());
}

TEST_F(TfrmPrintPreviewTest, KeysMoveThroughThePagesBeforeTheFocusedControlSeesThem)
{
    TfrmPrintPreview& frm = Abrir();
    const int total = static_cast<int>(frm.Paginas().size());
    QApplication::setActiveWindow(&frm);
    QWidget* rolagem = frm.QRPreview->Rolagem();
    rolagem->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), rolagem);
    const struct {
        int tecla;
        Qt::KeyboardModifiers modificadores;
        int pagina;
        int zoom;
    } cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 2, 100},
        {Qt::Key_End, Qt::NoModifier, total, 100},
        {Qt::Key_PageUp, Qt::NoModifier, total - 1, 100},
        {Qt::Key_Home, Qt::NoModifier, 1, 100},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1, 110},
        {Qt::Key_Plus, Qt::ControlModifier, 1, 110},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1, 100},
        {Qt::Key_A, Qt::NoModifier, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tecla);
        QTest::keyClick(rolagem, static_cast<Qt::Key>(c.tecla), c.modificadores);
        EXPECT_EQ(frm.QRPreview->PageNumber(), c.pagina);
        EXPECT_EQ(frm.QRPreview->Zoom(), c.zoom);
    }

    // The zoom typed is taken on leaving its box.
    frm.EditZoom->setFocus();
    frm.EditZoom->selectAll();
    QTest::keyClicks(frm.EditZoom, QStringLiteral("250"));
    // Still in the box, the 250 typed has not been applied yet.
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    rolagem->setFocus();
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);

    // In the zoom box itself, Ctrl with the keypad's "+" zooms and types
    // nothing there.
    frm.EditZoom->setFocus();
    for (const int zoom : {260, 270}) {
        // Each press adds 10 to the zoom, and the box shows the new zoom instead of a typed "+".
        QTest::keyClick(frm.EditZoom, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(frm.QRPreview->Zoom(), zoom);
        EXPECT_EQ(frm.EditZoom->text(), QString::number(zoom));
    }
}

TEST_F(TfrmPrintPreviewTest, AMissingFileIsToldInARealMessageBox)
{
    TfrmPrintPreview& frm = Abrir();
    frm.EscolherArquivo = [&](const TPedidoArquivo&) {
        return std::optional(TArquivoEscolhido{files.Path(QStringLiteral("sumiu.QRP")), 1});
    };
    QString texto;
    CaixaReal caixa([&](QMessageBox& box) {
        texto = box.text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    frm.OpenFile->trigger();
    EXPECT_TRUE(caixa.Esperar());
    EXPECT_EQ(texto, QStringLiteral("File does not exist"));
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_TRUE(frm.NextPage->isEnabled());
}

TEST_F(TfrmPrintPreviewTest, AFileIsWrittenInTheFormatItsExtensionNamesOrElseInTheChosenOne)
{
    TfrmPrintPreview& frm = Abrir(true);
    // Every format after the saved report's own.
    std::vector<const TRegistroExportador*> formatos{&FormatoRelatorioSalvo()};
    for (const TRegistroExportador& formato : ExportadoresRegistrados())
        formatos.push_back(&formato);
    QString nome;
    int filtro = 1;
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{files.Path(nome), filtro}); };
    const auto escrito = [&](const QString& arquivo, const QString& extensao) {
        // With 60 items the report always has several pages, so a WMF is checked through its page
        // 1 file.
        return extensao.compare(QLatin1String("WMF"), Qt::CaseInsensitive) == 0
                   ? TExportadorWmf::ArquivoDaPagina(arquivo, 1)
                   : arquivo;
    };
    for (size_t i = 0; i < formatos.size(); ++i) {
        const QString extensao = formatos[i]->extensao;
        SCOPED_TRACE(extensao.toStdString());
        // No extension typed: the chosen filter's format, and its extension.
        nome = QStringLiteral("sem%1").arg(i);
        filtro = static_cast<int>(i) + 1;
        frm.SaveAs->trigger();
        // The extension added is the format's own, in its own case.
        const QString comExtensao = files.Path(nome + u'.' + extensao);
        EXPECT_TRUE(TemFormato(Conteudo(escrito(comExtensao, extensao)), extensao));
        // (A WMF of several pages makes a folder of that name.)
        EXPECT_FALSE(QFileInfo(files.Path(nome)).isFile());
        // The extension typed, in small letters, under another filter.
        nome = QStringLiteral("com%1.%2").arg(i).arg(extensao.toLower());
        // A filter other than the format's: 4 for the first format, 1 for the others, so only the
        // typed extension can pick the format.
        filtro = i == 0 ? 4 : 1;
        frm.SaveAs->trigger();
        EXPECT_TRUE(TemFormato(Conteudo(escrito(files.Path(nome), extensao)), extensao));
    }
    // An extension that names no format is kept, and the chosen one added.
    nome = QStringLiteral("proposta.v2");
    // Filter 4 is the format this check expects here: PDF.
    filtro = 4;
    frm.SaveAs->trigger();
    EXPECT_TRUE(TemFormato(Conteudo(files.Path(QStringLiteral("proposta.v2.PDF"))), QStringLiteral("PDF")));
}

TEST_F(TfrmPrintPreviewTest, TheRealSaveDialogGivesANameTypedWithoutExtensionTheChosenFormats)
{
    TfrmPrintPreview& frm = Abrir(true);
    // The window's own dialog, answered as the user would.
    QuandoAbrir<QFileDialog> dialogo([this](QFileDialog& caixa) {
        caixa.setDirectory(files.Path(QString()));
        // The child named "fileTypeCombo" belongs to Qt's own file dialog and holds the filters.
        auto* tipos = caixa.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipos, nullptr);
        // Down is pressed until the PDF filter shows, at most once per entry, so a list without it
        // cannot loop forever.
        for (int i = 0; i < tipos->count() && tipos->currentText() != QLatin1String("PDF document (*.PDF)"); ++i)
            QTest::keyClick(tipos, Qt::Key_Down);
        caixa.selectFile(QStringLiteral("teste"));
        // accept is called through invokeMethod because it is protected in QFileDialog.
        QMetaObject::invokeMethod(&caixa, "accept");
    });
    frm.SaveAs->trigger();
    EXPECT_TRUE(dialogo.Esperar());
    EXPECT_TRUE(TemFormato(Conteudo(files.Path(QStringLiteral("teste.PDF"))), QStringLiteral("PDF")));
    // The name typed without an extension gets the chosen filter's and not the default suffix.
    EXPECT_FALSE(QFileInfo::exists(files.Path(QStringLiteral("teste.QRP"))));
}

TEST_F(TfrmPrintPreviewTest, SavingShowsItsProgressAndCancelLeavesNoFile)
{
    ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("grande.ovl"), LinhasComItens(1500))));
    TfrmPrintPreview& frm = Abrir(true);
    // 1500 items give more than 40 pages, enough for the gauge to take several values.
    ASSERT_GT(frm.Paginas().size(), 40u);
    const QString arquivo = files.Path(QStringLiteral("proposta.pdf"));
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{arquivo, 1}); };
    std::vector<int> medidas;
    QObject::connect(frm.Gauge, &QProgressBar::valueChanged, [&](int valor) { medidas.push_back(valor); });
    bool visivelDurante = false;
    QTimer relogio;
    // A zero-interval timer runs whenever the export lets events through and records whether the
    // progress strip was ever shown.
    QObject::connect(&relogio, &QTimer::timeout, [&] { visivelDurante = visivelDurante || frm.pnlProgress->isVisible(); });
    relogio.start(0);
    frm.SaveAs->trigger();
    relogio.stop();
    EXPECT_TRUE(visivelDurante);
    EXPECT_TRUE(TemFormato(Conteudo(arquivo), QStringLiteral("PDF")));
    EXPECT_TRUE(std::any_of(medidas.begin(), medidas.end(), [](int v) { return v > 0 && v < 100; }))
        << "the gauge follows the export";
    // Every value is a multiple of 5, so the gauge moves in steps of 5.
    EXPECT_TRUE(std::all_of(medidas.begin(), medidas.end(), [](int v) { return v % 5 == 0; }));

    // "Cancelar" pressed as the export starts: no file, the strip gone, the
    // window usable again; closing was refused meanwhile.
    const QString outro = files.Path(QStringLiteral("cancelado.pdf"));
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{outro, 1}); };
    std::optional<bool> fechou;
    QTimer::singleShot(0, [&] {
        fechou = frm.close();
        // In the export's first event pass, close is tried, then Cancel is clicked.
        QTest::mouseClick(frm.btnCancel, Qt::LeftButton);
    });
    Tratar([&] { frm.SaveAsClick(); });
    ASSERT_TRUE(fechou.has_value());
    EXPECT_FALSE(*fechou);
    EXPECT_TRUE(frm.Andamento().Cancelado());
    EXPECT_FALSE(QFileInfo::exists(outro));
    // Hidden files are counted too: proposta.ovl, grande.ovl and the first PDF, with no leftover
    // from the cancelled export.
    EXPECT_EQ(QDir(files.Path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << "the two bid files and the first PDF, no temporary file";
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_TRUE(frm.NextPage->isEnabled());
    EXPECT_TRUE(frm.isVisible());
}

TEST_F(TfrmPrintPreviewTest, PrintingAndOpeningCanBeCancelledToo)
{
    TfrmPrintPreview& frm = Abrir(true);
    const QString pdf = files.Path(QStringLiteral("impresso.pdf"));
    frm.Impressora().setOutputFormat(QPrinter::PdfFormat);
    frm.Impressora().setOutputFileName(pdf);
    // The click runs in the first event pass of printing, so the PDF is never written.
    QTimer::singleShot(0, [&] { frm.btnCancel->click(); });
    Tratar([&] { frm.PrintDirectClick(); });
    EXPECT_FALSE(QFileInfo::exists(pdf));

    const QString salvo = files.Path(QStringLiteral("salvo.QRP"));
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{salvo, 1}); };
    frm.SaveAs->trigger();
    const size_t paginas = frm.Paginas().size();
    frm.LastPage->trigger();
    // Opening is cancelled the same way, and the pages and page number from before it stay.
    QTimer::singleShot(0, [&] { frm.btnCancel->click(); });
    Tratar([&] { frm.OpenFileClick(); });
    EXPECT_EQ(frm.Paginas().size(), paginas);
    EXPECT_EQ(frm.QRPreview->PageNumber(), static_cast<int>(paginas)) << "the pages in view stay";
    EXPECT_TRUE(frm.NextPage->isEnabled() || frm.PriorPage->isEnabled());
}

TEST_F(TfrmPrintPreviewTest, ThePrinterSetUpCarriesPaperAndOrientationAndEndsAtRealSize)
{
    TfrmPrintPreview& frm = Abrir();
    frm.EditZoom->setText(QStringLiteral("150"));
    frm.EditZoomExit();
    // Returning false stands for a cancelled set-up.
    frm.ConfigurarImpressora = [](QPrinter&) { return false; };
    frm.PrintConfig->trigger();
    EXPECT_EQ(frm.QRPreview->Zoom(), 100) << "also when the set-up is cancelled";
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("100"));
    EXPECT_EQ(relatorio->OpcoesImpressora.orientacao, QPageLayout::Landscape);
    // With no choice made yet, the printer is A4 landscape.
    EXPECT_EQ(frm.Impressora().pageLayout().orientation(), QPageLayout::Landscape) << "A4 landscape by default";
    EXPECT_EQ(frm.Impressora().pageLayout().pageSize().id(), QPageSize::A4);

    frm.ConfigurarImpressora = [](QPrinter& impressora) {
        impressora.setPageSize(QPageSize(QPageSize::Legal));
        impressora.setPageOrientation(QPageLayout::Portrait);
        impressora.setPaperSource(QPrinter::Manual);
        return true;
    };
    frm.PrintConfig->trigger();
    // An accepted set-up copies paper, orientation and paper source into the report's options.
    EXPECT_EQ(relatorio->OpcoesImpressora.papel.id(), QPageSize::Legal);
    EXPECT_EQ(relatorio->OpcoesImpressora.orientacao, QPageLayout::Portrait);
    EXPECT_EQ(relatorio->OpcoesImpressora.origemPapel, static_cast<int>(frm.Impressora().paperSource()));

    // A later run of the same report starts from those choices.
    TfrmPrintPreview outra(*relatorio);
    EXPECT_EQ(outra.Impressora().pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(outra.Impressora().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(TfrmPrintPreviewTest, ThePrintDialogProposesAPdfNamedAfterTheTitleBesideTheBidFile)
{
    TfrmPrintPreview& frm = Abrir();
    QString proposto;
    QuandoAbrir<QPrintDialog> dialogo([&](QPrintDialog& caixa) {
        // "filename" is the child of Qt's print dialog that holds the output file; if it is
        // missing, proposto stays empty and the check fails.
        if (const auto* nome = caixa.findChild<QLineEdit*>(QStringLiteral("filename")))
            proposto = nome->text();
        caixa.reject();
    });
    frm.PrintConfig->trigger();
    EXPECT_TRUE(dialogo.Esperar());
    // The title's " / " appears as " - " in the proposed name, in the bid file's folder.
    EXPECT_EQ(proposto, files.Path(QStringLiteral("PROPOSTA DE FORNECIMENTO DE PRODUTOS - SERVIÇOS.pdf")));
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
}

TEST_F(TfrmPrintPreviewTest, WithoutAPrinterThePrintSaysSo)
{
    // Only runs where no default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "há uma impressora padrão nesta máquina";
    TfrmPrintPreview& frm = Abrir();
    script.Expect(MessageKind::Erro, QStringLiteral("Nenhuma impressora instalada."));
    Tratar([&] { frm.PrintDirectClick(); });
    EXPECT_FALSE(frm.pnlProgress->isVisible());
}

TEST_F(TfrmPrintPreviewTest, TheFrameTheBoxesAndTheKeysAreAsAPreviewWants)
{
    TfrmPrintPreview& frm = Abrir();
    // A maximize button and a system menu, but no minimize button.
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowSystemMenuHint);
    for (const QLineEdit* caixa : {frm.EditZoom, frm.EditPage}) {
        EXPECT_EQ(caixa->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(caixa->font().pointSize(), 8);
    }
    EXPECT_NE(frm.PrintDirect->icon().pixmap(32).toImage(), frm.SaveAs->icon().pixmap(32).toImage())
        << "printing is not shown as saving";

    // Ctrl with the wheel zooms; the wheel alone scrolls.
    QWidget* pagina = frm.QRPreview->Rolagem()->viewport();
    const auto roda = [&](int passo, Qt::KeyboardModifiers modificadores) {
        QWheelEvent evento(QPointF(10, 10), pagina->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, passo),
                           Qt::NoButton, modificadores, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pagina, &evento);
    };
    // Each notch of 120 moves the zoom by 10: one up gives 110, two down give 90.
    roda(120, Qt::ControlModifier);
    EXPECT_EQ(frm.QRPreview->Zoom(), 110);
    roda(-120, Qt::ControlModifier);
    roda(-120, Qt::ControlModifier);
    EXPECT_EQ(frm.QRPreview->Zoom(), 90);
    roda(-120, Qt::NoModifier);
    EXPECT_EQ(frm.QRPreview->Zoom(), 90);

    // Keys do nothing that the disabled buttons would not.
    frm.SearchText->trigger();
    // While the search panel has disabled the page buttons, PageDown typed in its text box does
    // not page either.
    QTest::keyClick(frm.EditText, Qt::Key_PageDown);
    EXPECT_EQ(frm.QRPreview->PageNumber(), 1);
    frm.CloseButtonSearch->click();

    // Esc closes it.
    QApplication::setActiveWindow(&frm);
    frm.QRPreview->Rolagem()->setFocus();
    QTest::keyClick(frm.QRPreview->Rolagem(), Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(TfrmPrintPreviewTest, ThePrintDialogStartsOnItsFirstQuestionAndEnterPrints)
{
    const QString pdf = files.Path(QStringLiteral("direto.pdf"));
    TfrmRelPropos dialogo(proposta);
    EXPECT_EQ(dialogo.btnImprimir->toolTip(), QStringLiteral("Imprimir o relatório..."));
    EXPECT_EQ(dialogo.btnCancelar->toolTip(), QStringLiteral("Cancelar operação de impressão..."));
    dialogo.Impressora().setOutputFormat(QPrinter::PdfFormat);
    dialogo.Impressora().setOutputFileName(pdf);
    // With the preview unchecked, printing goes straight to the PDF file set above.
    dialogo.cbVisualizar->setChecked(false);
    QWidget* focoAoAbrir = nullptr;
    // The single-shot runs inside exec's loop; with no focused control the dialog is rejected, so
    // exec returns anyway.
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(&dialogo);
        focoAoAbrir = dialogo.focusWidget();
        if (focoAoAbrir)
            QTest::keyClick(focoAoAbrir, Qt::Key_Return);
        else
            dialogo.reject();
    });
    dialogo.exec();
    // The first control focused must be the "only priced items" box, and Enter there prints.
    EXPECT_EQ(focoAoAbrir, dialogo.cbSomenteItensCotados);
    EXPECT_TRUE(TemFormato(Conteudo(pdf), QStringLiteral("PDF"))) << "Enter printed the proposal";
}

// Destroyed with an error, as a report that cannot let go of something.
struct TObjetoTeimoso {
    // noexcept(false) lets the throw leave the destructor; otherwise a destructor is noexcept and
    // the throw would call std::terminate.
    ~TObjetoTeimoso() noexcept(false) { throw Exception(QStringLiteral("não sai")); }
};

TEST_F(TfrmPrintPreviewTest, AnObjectThatFailsToGoIsToldAndWorkGoesOn)
{
    script.Expect(MessageKind::Informacao, QStringLiteral("Erro na exclusão de um objeto do tipo %1.")
                                               .arg(AutoCreate<TObjetoTeimoso>::NomeDaClasse()));
    // "ends with" allows any qualifiers NomeDaClasse puts before the type's own name.
    ASSERT_TRUE(AutoCreate<TObjetoTeimoso>::NomeDaClasse().endsWith(QLatin1String("TObjetoTeimoso")));
    {
        AutoCreate<TObjetoTeimoso> objeto;
    }
    // The failed destruction gives exactly one message, and the test goes on after it.
    EXPECT_EQ(script.Shown().size(), 1);
}

} // namespace
