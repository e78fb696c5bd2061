#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "Errors.h"
#include "TApplication.h"
#include "TExportadorWmf.h"
#include "TLeitorQrp.h"
#include "TRegistroExportadores.h"
#include "TVisualizacaoPaginas.h"
#include "TfrmPrintPreview.h"
#include "TrelPropos.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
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
#include <QStandardPaths>

#include <memory>

namespace {

// Enough items in one lot for several pages.
QStringList LinhasComItens(int itens)
{
    QStringList linhas = LinhasCompletas();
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
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasComItens(60))));
    }

    // The window shown, its report run to the end.
    TfrmPrintPreview& Abrir(bool salvarComo = false)
    {
        relatorio = std::make_unique<TrelPropos>(proposta);
        janela = std::make_unique<TfrmPrintPreview>(*relatorio, salvarComo);
        janela->show();
        Esperar();
        return *janela;
    }

    void Esperar()
    {
        for (int i = 0; i < 1000 && (janela->Produzindo() || janela->Paginas().empty()); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(janela->Paginas().empty());
    }

    int PaginasDoRelatorioInteiro()
    {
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

    frm.EditZoom->clear();
    frm.EditZoomExit();
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);

    script.Expect(MessageKind::Erro, QStringLiteral("'abc' não é um número inteiro válido."));
    frm.EditZoom->setText(QStringLiteral("abc"));
    Tratar([&] { frm.ZoomInClick(); });
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("abc"));
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);

    frm.Zoom100->trigger();
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    EXPECT_EQ(frm.EditZoom->text(), QStringLiteral("100"));
    const QWidget* papel = frm.QRPreview->Rolagem()->widget();
    const QSize area = frm.QRPreview->Rolagem()->maximumViewportSize();
    frm.ZoomFit->trigger();
    EXPECT_EQ(frm.EditZoom->text(), QString::number(frm.QRPreview->Zoom()));
    EXPECT_LE(papel->width(), area.width());
    EXPECT_LE(papel->height(), area.height());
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
    ASSERT_EQ(Resultados(*frm.ListBoxSearchResult), QStringList{QStringLiteral("Page ") + QString::number(total)});
    frm.ListBoxSearchResult->setCurrentRow(0);
    frm.ListBoxSearchResultClick();
    EXPECT_EQ(frm.QRPreview->PageNumber(), total);
    EXPECT_EQ(frm.EditPage->text(), QString::number(total));

    frm.CloseButtonSearch->click();
    EXPECT_FALSE(frm.PanelSearchText->isVisible());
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
    frm.EscolherArquivo = [&](const TPedidoArquivo& p) -> std::optional<TArquivoEscolhido> {
        pedido = p;
        return TArquivoEscolhido{arquivo, filtro};
    };

    arquivo = files.Path(QStringLiteral("relatorio.QRP"));
    filtro = 1;
    frm.SaveAs->trigger();
    EXPECT_TRUE(pedido.salvar);
    EXPECT_EQ(pedido.titulo, QStringLiteral("Salvar como"));
    EXPECT_EQ(pedido.sufixoPadrao, QStringLiteral("QRP"));
    ASSERT_FALSE(pedido.filtros.isEmpty());
    EXPECT_EQ(pedido.filtros.first(), QStringLiteral("QuickReport file(*.QRP)"));
    const TRelatorioSalvo salvo = LerRelatorioSalvo(arquivo);
    EXPECT_EQ(salvo.paginas.size(), frm.Paginas().size());
    EXPECT_EQ(salvo.folha.titulo, TrelPropos::kTitulo);
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_TRUE(frm.NextPage->isEnabled());

    arquivo = files.Path(QStringLiteral("relatorio.CSV"));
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
        const TRegistroExportador& formato = ExportadoresRegistrados()[static_cast<size_t>(outro - 2)];
        SCOPED_TRACE(formato.nome.toStdString());
        arquivo = files.Path(QStringLiteral("todos.") + formato.extensao.toLower());
        filtro = outro;
        frm.SaveAs->trigger();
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
    frm.EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional(TArquivoEscolhido{arquivo, 1}); };
    frm.SaveAs->trigger();

    TPedidoArquivo pedido;
    frm.EscolherArquivo = [&](const TPedidoArquivo& p) {
        pedido = p;
        return std::optional(TArquivoEscolhido{arquivo, 1});
    };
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
    script.Expect(MessageKind::Informacao, QStringLiteral("File does not exist"));
    frm.OpenFile->trigger();
    EXPECT_EQ(frm.Paginas().size(), total);

    arquivo = files.WriteBytes(QStringLiteral("estragado.QRP"), QByteArray("nada disso"));
    QString erro;
    try {
        LerRelatorioSalvo(arquivo);
    } catch (const Exception& e) {
        erro = e.Message();
    }
    ASSERT_FALSE(erro.isEmpty());
    script.Expect(MessageKind::Erro, erro);
    Tratar([&] { frm.OpenFileClick(); });
    EXPECT_EQ(frm.Paginas().size(), total);
    EXPECT_FALSE(frm.pnlProgress->isVisible());
    EXPECT_FALSE(frm.Timer->isActive());
    EXPECT_TRUE(frm.NextPage->isEnabled());
}

TEST_F(TfrmPrintPreviewTest, CloseIsRefusedWhileThePagesAreMade)
{
    relatorio = std::make_unique<TrelPropos>(proposta);
    janela = std::make_unique<TfrmPrintPreview>(*relatorio, false);
    std::optional<bool> fechouDuranteProducao;
    janela->show();
    // Runs between the first pages.
    QTimer::singleShot(0, [&] { fechouDuranteProducao = janela->close(); });
    Esperar();
    ASSERT_TRUE(fechouDuranteProducao.has_value());
    EXPECT_FALSE(*fechouDuranteProducao);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(static_cast<int>(janela->Paginas().size()), PaginasDoRelatorioInteiro());
    janela->ClosePreview->trigger();
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(TfrmPrintPreviewTest, CancelStopsMakingPages)
{
    const int total = PaginasDoRelatorioInteiro();
    relatorio = std::make_unique<TrelPropos>(proposta);
    janela = std::make_unique<TfrmPrintPreview>(*relatorio, false);
    janela->show();
    QTimer::singleShot(0, [&] { janela->PreviewCancel->trigger(); });
    Esperar();
    EXPECT_LT(static_cast<int>(janela->Paginas().size()), total);
    EXPECT_TRUE(relatorio->Produtor().Cancelado());
}

TEST_F(TfrmPrintPreviewTest, ThePrinterStartsFromTheReportsSettingsAndOpenedPagesLeaveThemAlone)
{
    relatorio = std::make_unique<TrelPropos>(proposta);
    relatorio->OpcoesImpressora.copias = 3;
    relatorio->OpcoesImpressora.agrupar = true;
    janela = std::make_unique<TfrmPrintPreview>(*relatorio, true);
    janela->show();
    Esperar();
    EXPECT_EQ(janela->Impressora().copyCount(), 3);
    EXPECT_TRUE(janela->Impressora().collateCopies());

    const QString salvo = files.Path(QStringLiteral("salvo.qrp"));
    janela->EscolherArquivo = [&](const TPedidoArquivo&) { return std::optional<TArquivoEscolhido>({salvo, 1}); };
    janela->SaveAs->trigger();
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
    EXPECT_EQ(relatorio->OpcoesImpressora.copias, 2) << "the report keeps the user's choices";
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    EXPECT_TRUE(frm.NextPage->isEnabled());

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
    const QRegularExpression paginas(QStringLiteral("Pages:\\s+%1\n").arg(frm.Paginas().size()));
    EXPECT_TRUE(saida.contains(paginas)) << saida.toStdString();
    const QRegularExpressionMatch tamanho =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)")).match(saida);
    ASSERT_TRUE(tamanho.hasMatch()) << saida.toStdString();
    EXPECT_GT(tamanho.captured(1).toDouble(), tamanho.captured(2).toDouble());
    QProcess texto;
    texto.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(TrelPropos::kTitulo));
}

TEST_F(TfrmPrintPreviewTest, CopiesThePageInViewAsAPictureAndAnImage)
{
    TfrmPrintPreview& frm = Abrir();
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
    EXPECT_EQ(frm.QRPreview->Zoom(), 100);
    rolagem->setFocus();
    EXPECT_EQ(frm.QRPreview->Zoom(), 250);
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

} // namespace
