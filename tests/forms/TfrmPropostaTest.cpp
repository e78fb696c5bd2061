/*
 * Drives the proposal window TfrmProposta through gtest. Each test gets a fresh form, plus the
 * product detail form built over its products data set. A test writes bid files from text lines,
 * opens them, edits through the items grid model, and compares an Estado snapshot of the window.
 * Message boxes are handled in one of two ways. Either the form's messages are matched against a
 * queue of expected texts and answers, or, in the "real box" tests, a CaixaReal callback acts on
 * the actual QMessageBox while it is modal. Modal dialogs are answered by QuandoModalAbrir
 * callbacks that are registered before the blocking action that opens them. Derived fixtures add
 * restarts through QSettings, the recent files menu and a stubbed opener for the user guide.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "Cp1252.h"
#include "Errors.h"
#include "TDataSetModel.h"
#include "TGrade.h"
#include "TTravaArquivo.h"
#include "TfrmDetalheProduto.h"
#include "TApplication.h"
#include "TfrmPrintPreview.h"
#include "TfrmProposta.h"
#include "TfrmRelPropos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

namespace {

// The exact question and failure texts the form shows. Tests queue them in the script or compare
// them with real boxes, so a change in the form's wording has to be made here too.
const QString kPerguntaSair =
    QStringLiteral("Tem certeza que deseja sair do aplicativo e perder todas as alterações não salvas ?");
const QString kPerguntaOutroArquivo =
    QStringLiteral("Tem certeza que deseja selecionar outro arquivo e perder todas as alterações não salvas ?");
const QString kFalhaAbrir = QStringLiteral("Impossivel abrir arquivo selecionado");

// Grid columns of the items page.
constexpr int kColunaItem = 0;
// Grid indices of the cells the user types in. Tab walks columns 5 to 9 and price edits go to 7,
// while column 10 holds the item total.
constexpr int kColunaMarca = 5;
constexpr int kColunaModelo = 6;
constexpr int kColunaPreco = 7;
constexpr int kColunaRegistro = 8;
constexpr int kColunaCnpj = 9;
constexpr int kColunaTotal = 10;
// Columns 0 to 10 are the visible ones, and the header checks walk exactly that range.
constexpr int kColunasVisiveis = 11;

// The worked example with every item priced, item 2 of lot 1 without a
// maximum (lot 1 is 500 x 0,85 + 1000 x 0,45) and a supplier that passes
// every check, so that it saves without a question.
QStringList LinhasPrecificadas()
{
    // The replacement is literal text, so it only changes an item line whose fields read exactly
    // this way. The resulting lot 1 total is 500 x 0,85 + 1000 x 0,45 = 425 + 450 = 875,00, the
    // figure the lot total test starts from.
    QStringList linhas = LinhasCompletas();
    for (QString& linha : linhas)
        linha.replace(QStringLiteral("|UN||0,00|0,45|"), QStringLiteral("|UN||0,45||"));
    return linhas;
}

// The lines with `quantas` more items: copies of the first item of lot 1,
// or, with outrosLotes, each in a lot of its own after lot 2, without price.
QStringList ComMaisItens(QStringList linhas, int quantas, bool outrosLotes = false)
{
    // primeiro is the first item line, just after the #BODY marker. The example must contain
    // #BODY, or indexOf gives -1 and primeiro becomes 0.
    const qsizetype primeiro = linhas.indexOf(QStringLiteral("#BODY")) + 1;
    const QString modelo = linhas[primeiro];
    // Counting down while always inserting at the same position leaves the copies in ascending
    // order. With quantas = 2, item 4 goes in first and item 3 then lands before it, giving items
    // 1, 2, 3, 4.
    for (int i = quantas; i >= 1; --i) {
        // Column 3 holds the item number, and i + 2 starts the copies at 3, after the two items
        // lot 1 already has.
        QString item = WithColumn(modelo, 3, QString::number(i + 2));
        // For separate lots, column 1 takes the lot number i + 2, the copy becomes item 1 of that
        // lot, and column 9 is set to 0,00.
        if (outrosLotes)
            item = WithColumn(WithColumn(WithColumn(item, 1, QString::number(i + 2)), 3, QStringLiteral("1")), 9,
                              QStringLiteral("0,00"));
        // Offset 3 places new lots after the three original item lines, that is after lot 2's only
        // item. Offset 2 keeps plain copies right after lot 1's second item.
        linhas.insert(primeiro + (outrosLotes ? 3 : 2), item);
    }
    return linhas;
}

// What the window shows of the proposal's state: the top panel height, the two legend labels, and
// whether print and save are enabled. The defaulted equality lets EXPECT_EQ compare the whole
// snapshot at once.
struct Estado {
    int alturaTopo;
    bool legenda;
    bool imprimir;
    bool gravar;
    bool operator==(const Estado&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print an Estado in failure
// messages instead of raw bytes.
void PrintTo(const Estado& e, std::ostream* os)
{
    *os << "{topo " << e.alturaTopo << ", legenda " << e.legenda << ", imprimir " << e.imprimir << ", gravar "
        << e.gravar << "}";
}

// The three states tests move through: no file, a file loaded and unchanged, and a loaded file
// with unsaved changes. The top panel grows from 52 to 113 pixels once a header and its legend are
// shown.
constexpr Estado kSemArquivo{52, false, false, false};
constexpr Estado kCarregado{113, true, true, false};
constexpr Estado kAlterado{113, true, true, true};

// Owns one TfrmProposta per test and the detail form built over its products data set. It
// publishes both through the frmProposta and frmDetalheProduto globals, and holds the message
// script and the temporary bid files.
class TfrmPropostaTest : public testing::Test {
protected:
    // Every test starts from a form made without an initial file; tests that need a command-line
    // file call Criar again.
    TfrmPropostaTest() { Criar(QString()); }
    // The globals are cleared here, before the members destroy the forms, so they never point at
    // freed forms once the fixture ends.
    ~TfrmPropostaTest() override
    {
        frmDetalheProduto = nullptr;
        frmProposta = nullptr;
    }

    void Criar(const QString& arquivoInicial)
    {
        // The detail form goes first because it was built over the products data set that the
        // proposal form owns. The old form is destroyed before its replacement is made.
        detalhe_.reset();
        frm_.reset();
        frm_ = std::make_unique<TfrmProposta>(arquivoInicial);
        detalhe_ = std::make_unique<TfrmDetalheProduto>(frm_->proposta.mdProdutos);
        // Code that reaches the forms through the globals then sees this test's forms.
        frmProposta = frm_.get();
        frmDetalheProduto = detalhe_.get();
    }

    TfrmProposta& frm() { return *frm_; }

    // Shown and active, so that focus moves between its controls.
    void MostrarAtiva()
    {
        frm().show();
        QApplication::setActiveWindow(&frm());
    }

    Estado EstadoAtual()
    {
        // isVisibleTo relative to the form answers the same whether the form itself is shown or
        // hidden, so the snapshot also works before show.
        const bool legenda = frm().lblLegenda3->isVisibleTo(&frm()) && frm().lblLegenda4->isVisibleTo(&frm());
        // The supplier's data and the print go together.
        EXPECT_EQ(frm().btnFornecedor->isEnabled(), frm().btnImprimir->isEnabled());
        return {frm().pnlTop->height(), legenda, frm().btnImprimir->isEnabled(), frm().btnGravar->isEnabled()};
    }

    // An ASSERT_EQ failure here returns from this helper only. The calling test carries on, so its
    // later checks fail as well.
    void Carregar(const QStringList& linhas = LinhasPrecificadas())
    {
        // Always writes proposta.ovl, so a later Carregar overwrites the same file; the exit test
        // builds its expected save message from that name.
        frm().AbrirArquivo(files.Write(QStringLiteral("proposta.ovl"), linhas));
        ASSERT_EQ(EstadoAtual(), kCarregado);
    }

    QModelIndex Celula(int row, int column) { return frm().grdProdutoModel().index(row, column); }

    // An edit through the grid, as the user types it into a cell.
    bool Digitar(int row, int column, const QString& texto)
    {
        // setData returns false when the form's checks refuse the value, as the price tests show.
        // An accepted edit can stay pending in the data set until the grid is left or the model
        // posts it.
        return frm().grdProdutoModel().setData(Celula(row, column), texto);
    }

    // Shows the items page. With no lot selected the form reports that, as
    // ItemsPageWithoutALotSaysSo shows.
    void AbrirProdutos() { frm().pgProposta->setCurrentWidget(frm().tsProduto); }

    // Queue of expected messages: each Expect names the kind and text the form must show next and
    // the answer it gets, and calls chain.
    ScriptedInteraction script;
    // Temporary bid files: Write stores text lines, WriteBytes stores raw bytes, and Path only
    // builds a path in the same folder.
    BidFiles files;

private:
    // Declared before detalhe_, so member destruction also ends the detail form first.
    std::unique_ptr<TfrmProposta> frm_;
    std::unique_ptr<TfrmDetalheProduto> detalhe_;
};

TEST_F(TfrmPropostaTest, StartsEmptyWithItsLayout)
{
    // [*] is the placeholder where Qt shows the unsaved-changes mark while windowModified is set.
    EXPECT_EQ(frm().windowTitle(), QStringLiteral("Emissão de Proposta[*]"));
    EXPECT_EQ(frm().size(), QSize(984, 562));
    EXPECT_EQ(EstadoAtual(), kSemArquivo);
    EXPECT_FALSE(frm().btnFornecedor->isEnabled());
    EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsLote);
    EXPECT_EQ(frm().focusWidget(), frm().edtArquivo);
    EXPECT_EQ(frm().odArquivo->nameFilters(), (QStringList{"Licitações (*.ovl)", "Todos (*)"}));

    QStringList textos;
    // The & in each caption marks its Alt accelerator.
    for (const QPushButton* botao : {frm().btnFornecedor, frm().btnGravar, frm().btnImprimir, frm().btnFechar})
        textos << botao->text();
    EXPECT_EQ(textos, (QStringList{"Dados do &fornecedor", "&Gravar proposta", "&Imprimir proposta", "&Sair"}));
    EXPECT_EQ(frm().pgProposta->tabText(0), QStringLiteral("Lotes"));
    EXPECT_EQ(frm().pgProposta->tabText(1), QStringLiteral("Produtos/Serviços"));
    EXPECT_EQ(frm().StatusBarPanels[2]->text(), QStringLiteral("Versão: 1.1.5.1"));
    EXPECT_EQ(frm().sbTotalizadorPanels[1]->text(), QStringLiteral("Preço Total do Lote:"));

    // Only visible columns are collected, so hidden model columns stay out of the comparison.
    const auto titulos = [](const QAbstractItemModel& model, const QTableView& grid) {
        QStringList lista;
        for (int coluna = 0; coluna < model.columnCount(); ++coluna) {
            if (!grid.isColumnHidden(coluna))
                lista << model.headerData(coluna, Qt::Horizontal).toString();
        }
        return lista;
    };
    EXPECT_EQ(titulos(frm().grdLoteModel(), *frm().grdLote),
              (QStringList{"Nº Lote", "Nome do Lote", "Preço Máximo"}));
    EXPECT_EQ(titulos(frm().grdProdutoModel(), *frm().grdProduto),
              (QStringList{"Item", "Nome", "Qtde.", "Unid.", "Preço Un.Máx.", "Marca", "Modelo", "Preço Unitário",
                           "Registro Anvisa", "CNPJ Fabricante", "Preço Total"}));
}

TEST_F(TfrmPropostaTest, OpensCentredWithSpacedButtonsAndShowsTheCurrentLotSelected)
{
    // The form is centred on the primary screen's available area even before it is shown; the
    // 2-pixel tolerance absorbs rounding on odd sizes.
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((frm().geometry().center() - tela.center()).manhattanLength(), 2);
    MostrarAtiva();
    const QPushButton* botoes[] = {frm().btnFornecedor, frm().btnGravar, frm().btnImprimir, frm().btnFechar};
    // QRect::right() is x + width - 1, so a difference of at least 4 means three or more blank
    // pixels between neighbouring buttons.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(botoes[i]->x() - botoes[i - 1]->geometry().right(), 4) << i;
    Carregar();
    // After a load the first lot is both current and selected, so the items page has a lot to
    // show.
    EXPECT_EQ(frm().grdLote->currentIndex().row(), 0);
    EXPECT_TRUE(frm().grdLote->selectionModel()->isRowSelected(0, QModelIndex()));
}

TEST_F(TfrmPropostaTest, LoadsTheFileTypedInThePathBoxAndShowsItsHeader)
{
    Carregar();
    EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsLote);
    EXPECT_EQ(frm().edtEntidade->text(), QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
    EXPECT_EQ(frm().edtNumeroLicitacao->text(), QStringLiteral("000045"));
    EXPECT_EQ(frm().edtExercicio->text(), QStringLiteral("2019"));
    EXPECT_EQ(frm().edtModalidade->text(), QStringLiteral("Pregão Eletrônico"));
    EXPECT_EQ(frm().edtTipoApuracao->text(), QStringLiteral("Por Lote"));
    EXPECT_EQ(frm().lblNumeroLicitacao->text(), QStringLiteral("Nº Licitação"));
    EXPECT_TRUE(frm().edtEntidade->isReadOnly());
    EXPECT_EQ(frm().grdLoteModel().rowCount(), 2);
    EXPECT_EQ(frm().grdLoteModel().data(frm().grdLoteModel().index(0, 2)).toString(), QStringLiteral("600,00"));

    QStringList compraDireta = LinhasPrecificadas();
    // Entry 1 of the list is replaced whole. The form then changes the number field's label and
    // the modality it shows.
    compraDireta[1] = QStringLiteral("000001|PREFEITURA MUNICIPAL DE EXEMPLO|000045|2019|99|0|2|1|0|1|1|");
    frm().AbrirArquivo(files.Write(QStringLiteral("direta.ovl"), compraDireta));
    EXPECT_EQ(frm().lblNumeroLicitacao->text(), QStringLiteral("Número"));
    EXPECT_EQ(frm().edtModalidade->text(), QStringLiteral("Compra direta"));
}

TEST_F(TfrmPropostaTest, LoadsTheCommandLineFileWhenShown)
{
    const QString path = files.Write(QStringLiteral("linha.ovl"), LinhasPrecificadas());
    // A path given to the constructor is only opened when the form is shown, so until then the
    // first state holds.
    Criar(path);
    EXPECT_EQ(EstadoAtual(), kSemArquivo);
    frm().show();
    EXPECT_EQ(frm().edtArquivo->text(), path);
    EXPECT_EQ(EstadoAtual(), kCarregado);
    EXPECT_EQ(frm().grdLoteModel().rowCount(), 2);
}

TEST_F(TfrmPropostaTest, AMissingCommandLineFileIsReportedOnceAndLeavesTheFirstState)
{
    Criar(files.Path(QStringLiteral("nao-existe.ovl")));
    // Only one message is queued while the form is shown twice, so the bad path is tried on the
    // first show only.
    script.Expect(MessageKind::Informacao, kFalhaAbrir);
    frm().show();
    frm().hide();
    frm().show();
    EXPECT_EQ(EstadoAtual(), kSemArquivo);
}

TEST_F(TfrmPropostaTest, AFileThatCannotBeOpenedShowsItsMessageAndKeepsTheOpenProposal)
{
    // From no file, a failed open keeps the first state. From a loaded file, it keeps the open
    // proposal, its path box and its grids.
    script.Expect(MessageKind::Informacao, kFalhaAbrir);
    frm().AbrirArquivo(files.Path(QStringLiteral("nao-existe.ovl")));
    EXPECT_EQ(EstadoAtual(), kSemArquivo);

    Carregar();
    const QString aberto = frm().proposta.Arquivo();
    script.Expect(MessageKind::Informacao, kFalhaAbrir);
    frm().AbrirArquivo(files.Path(QStringLiteral("nao-existe.ovl")));
    EXPECT_EQ(EstadoAtual(), kCarregado);
    EXPECT_EQ(frm().edtArquivo->text(), aberto);
    EXPECT_EQ(frm().grdLoteModel().rowCount(), 2);
    EXPECT_EQ(frm().edtEntidade->text(), QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
}

// The priced example cut before its last line break.
QByteArray Cortado()
{
    // Joining with CRLF puts breaks only between lines, so the bytes end right after the last #END
    // with no final break. AvisoCortado is the message the form gives for that.
    return Cp1252::Encode(LinhasPrecificadas().join(QStringLiteral("\r\n")));
}

QString AvisoCortado(const QString& arquivo)
{
    return QStringLiteral("O arquivo %1 parece incompleto: a seção #QUADROSOCIETARIO não termina com #END.").arg(arquivo);
}

TEST_F(TfrmPropostaTest, ACutFileOpensOnlyWhenTheUserSaysSoAndSavingOverItIsAskedAgain)
{
    const QString path = files.WriteBytes(QStringLiteral("cortado.ovl"), Cortado());
    const QString abrir = AvisoCortado(path) + QStringLiteral("\nDeseja abrir o arquivo assim mesmo?");
    const QString gravar = AvisoCortado(path) + QStringLiteral("\nDeseja gravar a proposta sobre ele assim mesmo?");
    // Answering No loads nothing, not even the lots grid.
    script.Expect(MessageKind::Confirmacao, abrir, mrNo);
    frm().AbrirArquivo(path);
    EXPECT_EQ(EstadoAtual(), kSemArquivo);
    EXPECT_EQ(frm().grdLoteModel().rowCount(), 0);

    script.Expect(MessageKind::Confirmacao, abrir, mrYes);
    frm().AbrirArquivo(path);
    EXPECT_EQ(EstadoAtual(), kCarregado);
    EXPECT_EQ(frm().grdLoteModel().rowCount(), 2);

    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    // Refusing the overwrite keeps the unsaved state and leaves the file byte for byte as it was.
    script.Expect(MessageKind::Confirmacao, gravar, mrNo);
    frm().btnGravar->click();
    EXPECT_EQ(EstadoAtual(), kAlterado);
    EXPECT_EQ(BidFiles::Read(path), Cortado());

    // Answering Yes writes the whole proposal, ending in #END and CRLF, and clears the unsaved
    // state.
    script.Expect(MessageKind::Confirmacao, gravar, mrYes)
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
    frm().btnGravar->click();
    EXPECT_EQ(EstadoAtual(), kCarregado);
    EXPECT_TRUE(BidFiles::Read(path).endsWith("#END\r\n")) << "written whole";
}

// Enter answers the default, No; Alt+S opens it.
TEST_F(TfrmPropostaTest, ACutFileIsAskedAboutInARealBox)
{
    MostrarAtiva();
    const QString path = files.WriteBytes(QStringLiteral("cortado.ovl"), Cortado());
    const QString pergunta = AvisoCortado(path) + QStringLiteral("\nDeseja abrir o arquivo assim mesmo?");
    // The first pass presses Enter, which takes the default No; the second uses Alt+S. The same
    // file is asked about both times, since No loaded nothing.
    for (const bool abrir : {false, true}) {
        CaixaReal caixa([&](QMessageBox& box) {
            EXPECT_EQ(box.text(), pergunta);
            // Active as the window manager makes it, for the accelerator.
            QApplication::setActiveWindow(&box);
            if (abrir)
                QTest::keyClick(&box, Qt::Key_S, Qt::AltModifier);
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        frm().AbrirArquivo(path);
        EXPECT_TRUE(caixa.Esperar());
        EXPECT_EQ(EstadoAtual(), abrir ? kCarregado : kSemArquivo);
    }
}

TEST_F(TfrmPropostaTest, OpeningTellsInTheStatusBarOfLeftoversOfKilledSavesRemoved)
{
    const QString path = files.Write(QStringLiteral("sobras.ovl"), LinhasCompletas());
    for (const char* nome : {".gravando-a", ".gravando-b"}) {
        // Two partly written temporary files sit beside the bid file.
        const QString sobra = files.WriteBytes(QString::fromLatin1(nome), "metade");
        // Both the access and modification times are set 90 seconds back. With AT_FDCWD, utimensat
        // takes the path as given.
        const timespec antes[2] = {{time(nullptr) - 90, 0}, {time(nullptr) - 90, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(sobra).constData(), antes, 0), 0);
    }
    // Opening removes both files, counts them in SobrasRemovidas, and reports the count in status
    // panel 0.
    frm().AbrirArquivo(path);
    EXPECT_EQ(frm().proposta.SobrasRemovidas(), 2);
    EXPECT_EQ(frm().StatusBarPanels[0]->text(),
              QStringLiteral("Foram removidos 2 arquivos temporários deixados por gravações interrompidas."));
    EXPECT_FALSE(QFileInfo::exists(files.Path(QStringLiteral(".gravando-a"))));
}

TEST_F(TfrmPropostaTest, SaveButtonFollowsUnsavedChanges)
{
    Carregar();
    AbrirProdutos();
    EXPECT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    EXPECT_EQ(EstadoAtual(), kAlterado);

    // The path box holds the open file, so the save message names it.
    const QString path = frm().edtArquivo->text();
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
    frm().btnGravar->click();
    EXPECT_EQ(EstadoAtual(), kCarregado);
    EXPECT_TRUE(BidFiles::Read(path).contains("Marca Nova"));
}

// colunaArquivo is the field emptied in the item's file line; colunaGrade is the grid column where
// the cursor must land.
struct ItemRecusadoCase {
    const char* name;
    int colunaArquivo;
    int colunaGrade;
    const char* mensagem;
};

// The item the save stops at is in another lot: once the box is closed the
// user is in front of the empty cell.
TEST_F(TfrmPropostaTest, ASaveRefusedForAnItemShowsThatItemAndItsEmptyCell)
{
    const ItemRecusadoCase cases[] = {
        {"registro", 14, kColunaRegistro,
         "Por favor, preencha o campo \"Registro Anvisa\", que é obrigatório para os itens destacados em amarelo."},
        {"cnpj do fabricante", 16, kColunaCnpj,
         "Por favor, preencha o campo \"CNPJ Fabricante\", que é obrigatório para os itens destacados em amarelo."},
    };
    MostrarAtiva();
    for (const ItemRecusadoCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList linhas = LinhasPrecificadas();
        // #BODY + 3 is lot 2's only item, the glove. Emptying one of its required fields stops the
        // save there.
        QString& luva = linhas[linhas.indexOf(QStringLiteral("#BODY")) + 3];
        luva = WithColumn(luva, c.colunaArquivo, QString());
        Carregar(linhas);
        AbrirProdutos();
        // The change is made on lot 1 and the lots page is then shown, so the refused save has to
        // switch lot, page and row.
        ASSERT_TRUE(Digitar(1, kColunaMarca, QStringLiteral("Marca Nova")));
        frm().pgProposta->setCurrentWidget(frm().tsLote);
        QString texto;
        CaixaReal caixa([&](QMessageBox& box) {
            texto = box.text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        // The box is answered with Enter, and its text is checked after the click returns.
        frm().btnGravar->click();
        EXPECT_TRUE(caixa.Esperar());
        EXPECT_EQ(texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsProduto);
        // After the refusal, the lots data set's current record is lot 2.
        EXPECT_EQ(frm().proposta.mdLotes.FieldByName(QStringLiteral("CODLOTE")).AsInteger(), 2);
        EXPECT_EQ(Texto(frm().proposta.mdProdutos, "NOMEPRODUTO"), QStringLiteral("LUVA DE PROCEDIMENTO"));
        // The current index is the emptied cell, on row 0 of lot 2's items.
        EXPECT_EQ(frm().grdProduto->currentIndex(), Celula(0, c.colunaGrade));
        EXPECT_EQ(frm().focusWidget(), frm().grdProduto);
        EXPECT_EQ(EstadoAtual(), kAlterado);
    }
}

// Two thousand lots without prices: the box stays on the screen, its text
// whole and scrolled, its OK button in reach; the save goes on.
TEST_F(TfrmPropostaTest, TheWarningAboutManyLotsWithoutPriceFitsTheScreen)
{
    // Lots 3 to 2002, each holding one item without a price, make the lot list in the warning 2000
    // numbers long.
    constexpr int kLotes = 2000;
    Carregar(ComMaisItens(LinhasPrecificadas(), kLotes, true));
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    QStringList lotes;
    // The expected list starts at 3 because lots 1 and 2 of the example are priced; lote < kLotes
    // + 3 ends at 2002.
    for (int lote = 3; lote < kLotes + 3; ++lote)
        lotes << QString::number(lote);
    const QString aviso = QStringLiteral("No(s) lote(s) ") + lotes.join(QStringLiteral(", "))
                          + QStringLiteral(" está faltando informação de preço em algum item. Caso o lote não tenha a "
                                           "cotação em todos os itens, o fornecedor ficará inabilitado a participar dos "
                                           "lances neste lote.");
    MostrarAtiva();
    QStringList textos;
    // Every box that appears is answered and its text recorded in order. The final check therefore
    // proves the warning came first and the save still went through.
    CaixasReais caixas([&](QMessageBox& box) {
        textos << box.text();
        if (box.text() == aviso) {
            const QRect tela = box.screen()->availableGeometry();
            // frameGeometry includes the title bar, so the whole box, not only its contents, must
            // be inside the available screen area.
            EXPECT_TRUE(tela.contains(box.frameGeometry())) << box.frameGeometry().height();
            const QAbstractButton* ok = box.button(QMessageBox::Ok);
            // The OK button's rectangle in global coordinates must be on screen too, so it can be
            // clicked.
            EXPECT_TRUE(tela.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            const QList<QLabel*> rotulos = box.findChildren<QLabel*>();
            // A visible label holding the full text shows the warning is neither cut short nor
            // hidden.
            EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(),
                                    [&](const QLabel* r) { return r->isVisible() && r->text() == aviso; }));
        }
        QTest::keyClick(&box, Qt::Key_Return);
    });
    frm().btnGravar->click();
    EXPECT_EQ(textos, (QStringList{aviso, QStringLiteral("Proposta gravada em ") + frm().edtArquivo->text()
                                              + QStringLiteral(" !!!")}));
    EXPECT_EQ(EstadoAtual(), kCarregado);
}

TEST_F(TfrmPropostaTest, ExitAsksOnlyWithUnsavedChangesToSaveDiscardOrStay)
{
    // Without a file nothing is unsaved, so close succeeds with no question.
    frm().show();
    EXPECT_TRUE(frm().close());

    QStringList semEmail = LinhasPrecificadas();
    // Column 10 of the supplier line after #FOOTER is emptied, so the save's own check stops to
    // ask for the supplier's e-mail.
    QString& fornecedor = semEmail[semEmail.indexOf(QStringLiteral("#FOOTER")) + 1];
    fornecedor = WithColumn(fornecedor, 10, QString());
    const QString gravada =
        QStringLiteral("Proposta gravada em ") + files.Path(QStringLiteral("proposta.ovl")) + QStringLiteral(" !!!");
    // Each case gives the answer to the save question and the answer to the loss question, which
    // is asked only after No. It also gives the message the save shows, if any, and whether the
    // window closes and the file is written.
    const struct {
        const char* caso;
        QStringList linhas;
        int resposta;     // to the closing question
        int confirmacao;  // to the loss question after "Não", or 0
        MessageKind tipoDoAviso;
        QString aviso;    // the save's, or empty
        bool fecha;
        bool gravado;
    } casos[] = {
        {"Cancelar", LinhasPrecificadas(), mrCancel, 0, {}, {}, false, false},
        {"Não, then Não", LinhasPrecificadas(), mrNo, mrNo, {}, {}, false, false},
        {"Não, then Sim", LinhasPrecificadas(), mrNo, mrYes, {}, {}, true, false},
        {"Sim", LinhasPrecificadas(), mrYes, 0, MessageKind::Informacao, gravada, true, true},
        // The save's own check refuses: the window stays, nothing is lost.
        {"Sim, save refused", semEmail, mrYes, 0, MessageKind::Aviso, QStringLiteral("Informe o E-mail do fornecedor."),
         false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Shown again, because an earlier case may have closed it.
        frm().show();
        Carregar(c.linhas);
        AbrirProdutos();
        ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
        EXPECT_TRUE(frm().isWindowModified());
        script.Expect(MessageKind::SimNaoCancelar, QStringLiteral("Deseja gravar as alterações da proposta antes de sair?"),
                      c.resposta);
        if (c.confirmacao)
            script.Expect(MessageKind::Confirmacao, kPerguntaSair, c.confirmacao);
        if (!c.aviso.isEmpty())
            script.Expect(c.tipoDoAviso, c.aviso);
        frm().btnFechar->click();
        EXPECT_EQ(frm().isVisible(), !c.fecha);
        // The edit stays in memory in every case; only the file content tells whether it was
        // written.
        EXPECT_EQ(Texto(frm().proposta.mdProdutos, "MARCA"), QStringLiteral("Marca Nova"));
        EXPECT_EQ(BidFiles::Read(frm().proposta.Arquivo()).contains("Marca Nova"), c.gravado);
        if (!c.fecha) {
            // Left as it was found for the next case.
            script.Expect(MessageKind::SimNaoCancelar,
                          QStringLiteral("Deseja gravar as alterações da proposta antes de sair?"), mrNo)
                .Expect(MessageKind::Confirmacao, kPerguntaSair, mrYes);
            frm().close();
        }
    }
}

TEST_F(TfrmPropostaTest, TheTitleMarksUnsavedChanges)
{
    MostrarAtiva();
    Carregar();
    EXPECT_EQ(frm().windowTitle(), QStringLiteral("Emissão de Proposta[*]"));
    EXPECT_FALSE(frm().isWindowModified());
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    EXPECT_TRUE(frm().isWindowModified());
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("Proposta gravada em ") + frm().proposta.Arquivo() + QStringLiteral(" !!!"));
    frm().btnGravar->click();
    EXPECT_FALSE(frm().isWindowModified());
}

TEST_F(TfrmPropostaTest, ChoosingAnotherFileAsksWithUnsavedChanges)
{
    Carregar();
    const QString outro = files.Write(QStringLiteral("outro.ovl"), LinhasPrecificadas());
    const QString primeiro = frm().edtArquivo->text();
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));

    // "No": the open dialog must not appear.
    script.Expect(MessageKind::Confirmacao, kPerguntaOutroArquivo, mrNo);
    // A zero-interval single shot fires on the first event-loop pass. If the file dialog opened,
    // that pass runs inside the dialog's own loop, where the watcher records the dialog and closes
    // it. After No, no modal appears and the flag stays false.
    bool dialogoAberto = false;
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogoAberto = true;
            modal->close();
        }
    });
    vigia.start(0);
    frm().edtArquivoBotao->trigger();
    EXPECT_FALSE(dialogoAberto);
    EXPECT_EQ(frm().edtArquivo->text(), primeiro);
    EXPECT_EQ(EstadoAtual(), kAlterado);

    script.Expect(MessageKind::Confirmacao, kPerguntaOutroArquivo, mrYes);
    // After Yes, the callback runs once the file dialog is modal, selects the other file and
    // accepts it. trigger then returns with that file loaded.
    QuandoModalAbrir([&](QWidget& modal) {
        ASSERT_EQ(&modal, frm().odArquivo);
        frm().odArquivo->selectFile(outro);
        // Through QDialog, as the dialog's own OK button does.
        static_cast<QDialog*>(frm().odArquivo)->accept();
    });
    frm().edtArquivoBotao->trigger();
    EXPECT_EQ(frm().edtArquivo->text(), outro);
    EXPECT_EQ(EstadoAtual(), kCarregado);
}

TEST_F(TfrmPropostaTest, CancellingTheOpenDialogChangesNothing)
{
    Carregar();
    const QString primeiro = frm().edtArquivo->text();
    // Rejecting the dialog must leave the path box and the state untouched.
    QuandoModalAbrir([&](QWidget& modal) {
        ASSERT_EQ(&modal, frm().odArquivo);
        // It starts beside the open bid file.
        EXPECT_EQ(frm().odArquivo->directory().absolutePath(), QFileInfo(primeiro).absolutePath());
        frm().odArquivo->reject();
    });
    frm().edtArquivoBotao->trigger();
    EXPECT_EQ(frm().edtArquivo->text(), primeiro);
    EXPECT_EQ(EstadoAtual(), kCarregado);
}

// A path typed in the open dialog shows its name completion; Enter closes
// the dialog, and the completion's popup must not stay behind holding the
// keyboard, nor the focus stay lost.
TEST_F(TfrmPropostaTest, AfterTheOpenDialogNoPopupRemainsAndTheFocusIsBack)
{
    MostrarAtiva();
    Carregar();
    for (const bool aceitar : {false, true}) {
        SCOPED_TRACE(aceitar ? "accepted" : "cancelled");
        // Focus goes back to the path box on each pass, so the cancelled pass can check that it
        // returns there.
        frm().edtArquivo->setFocus();
        QuandoModalAbrir([&](QWidget& modal) {
            ASSERT_EQ(&modal, frm().odArquivo);
            // fileNameEdit is the name field of the widget-based QFileDialog. The check stops here
            // if the field or its completer is absent.
            QLineEdit* nome = frm().odArquivo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(nome && nome->completer());
            nome->setText(frm().proposta.Arquivo());
            // The popup is forced visible, so any popup that stays after the dialog closes shows
            // up as the active popup below.
            nome->completer()->complete();
            nome->completer()->popup()->show();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            if (aceitar) {
                frm().odArquivo->selectFile(frm().proposta.Arquivo());
                static_cast<QDialog*>(frm().odArquivo)->accept();
            } else {
                frm().odArquivo->reject();
            }
        });
        frm().edtArquivoBotao->trigger();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (!aceitar)
            EXPECT_EQ(QApplication::focusWidget(), frm().edtArquivo);
    }
}

// Typing is no command: the proposal stays as it is while the path is
// being typed, and Enter on the file already loaded reloads nothing.
TEST_F(TfrmPropostaTest, TypingInThePathBoxKeepsTheProposal)
{
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    // A pending price edit: the state is altered, and a reload would lose the 1,10.
    ASSERT_TRUE(Digitar(0, kColunaPreco, QStringLiteral("1,10")));
    const QString arquivo = frm().edtArquivo->text();
    QLineEdit& caixa = *frm().edtArquivo;
    caixa.setFocus();
    QTest::keyClick(&caixa, Qt::Key_End);
    // Typing x and then Backspace leaves the loaded path in the box, so Enter on it must open
    // nothing.
    QTest::keyClicks(&caixa, QStringLiteral("x"));
    EXPECT_EQ(caixa.text(), arquivo + QStringLiteral("x"));
    QTest::keyClick(&caixa, Qt::Key_Backspace);
    QTest::keyClick(&caixa, Qt::Key_Return);
    EXPECT_EQ(EstadoAtual(), kAlterado);
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("1,10"));
    // Still lot 1's two items.
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), 2);
}

// alterado makes an unsaved edit first, and only then is resposta queued. abreOutro tells whether
// the typed file ends up loaded.
struct CaminhoDigitadoCase {
    const char* name;
    bool alterado;
    Qt::Key fim;  // Enter, or Tab leaving the box
    int resposta;  // to the unsaved-changes question
    bool abreOutro;
};

TEST_F(TfrmPropostaTest, ATypedPathIsOpenedOnEnterOrLeavingTheBoxAfterTheQuestion)
{
    const CaminhoDigitadoCase cases[] = {
        {"sem alteracoes, Enter", false, Qt::Key_Return, 0, true},
        {"sem alteracoes, Tab", false, Qt::Key_Tab, 0, true},
        {"alterado, Enter, Sim", true, Qt::Key_Return, mrYes, true},
        {"alterado, Tab, Nao", true, Qt::Key_Tab, mrNo, false},
    };
    MostrarAtiva();
    // outro holds the unpriced lines and is a different file from the one Carregar writes.
    const QString outro = files.Write(QStringLiteral("outro.ovl"), LinhasCompletas());
    for (const CaminhoDigitadoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Carregar();
        const QString primeiro = frm().edtArquivo->text();
        AbrirProdutos();
        if (c.alterado) {
            ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
        }
        QLineEdit& caixa = *frm().edtArquivo;
        caixa.setFocus();
        // selectAll makes the typed path replace the current one.
        caixa.selectAll();
        QTest::keyClicks(&caixa, outro);
        if (c.alterado)
            script.Expect(MessageKind::Confirmacao, kPerguntaOutroArquivo, c.resposta);
        QTest::keyClick(&caixa, c.fim);
        EXPECT_EQ(caixa.text(), c.abreOutro ? outro : primeiro);
        EXPECT_EQ(EstadoAtual(), c.abreOutro ? kCarregado : kAlterado);
        // A newly opened file shows the lots page; a kept proposal stays on the items page it was
        // on.
        EXPECT_EQ(frm().pgProposta->currentWidget(), c.abreOutro ? frm().tsLote : frm().tsProduto);
        if (c.alterado && !c.abreOutro) {
            EXPECT_EQ(Texto(frm().proposta.mdProdutos, "MARCA"), QStringLiteral("Marca Nova"));
        }
    }
}

// A mistyped path gives up nothing: no question about the changes, the open
// proposal stays with its changes, and the box names it again.
TEST_F(TfrmPropostaTest, ATypedPathThatCannotBeOpenedIsReportedOnceAndKeepsTheProposal)
{
    MostrarAtiva();
    Carregar();
    const QString aberto = frm().edtArquivo->text();
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    QLineEdit& caixa = *frm().edtArquivo;
    caixa.setFocus();
    caixa.selectAll();
    // A path that does not exist is reported once, with no question about the changes before it.
    QTest::keyClicks(&caixa, files.Path(QStringLiteral("nao-existe.ovl")));
    script.Expect(MessageKind::Informacao, kFalhaAbrir);
    QTest::keyClick(&caixa, Qt::Key_Return);
    // After the message the window is activated again and the box focused, so Tab leaves it. No
    // second message is queued, so a second report would not match the script.
    QApplication::setActiveWindow(&frm());
    caixa.setFocus();
    QTest::keyClick(&caixa, Qt::Key_Tab);
    EXPECT_EQ(caixa.text(), aberto);
    EXPECT_EQ(frm().proposta.Arquivo(), aberto);
    EXPECT_EQ(EstadoAtual(), kAlterado);
    EXPECT_EQ(Texto(frm().proposta.mdProdutos, "MARCA"), QStringLiteral("Marca Nova"));
    // Still the one writer of its file.
    TTravaArquivo outra(aberto);
    EXPECT_EQ(outra.Estado(), TTravaArquivo::Situacao::EmUso);
}

// The question as the user meets it: a real box takes the focus from the
// path box, which asks nothing more, and "No" puts the path back.
TEST_F(TfrmPropostaTest, ATypedPathIsAskedForInARealBoxAndNoKeepsTheProposal)
{
    MostrarAtiva();
    Carregar();
    const QString primeiro = frm().edtArquivo->text();
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    QLineEdit& caixa = *frm().edtArquivo;
    caixa.setFocus();
    caixa.selectAll();
    QTest::keyClicks(&caixa, files.Write(QStringLiteral("outro.ovl"), LinhasCompletas()));
    QString pergunta;
    // Escape closes the real question box, and the form keeps the proposal as after No.
    CaixaReal real([&](QMessageBox& box) {
        pergunta = box.text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    // Tab leaving the box triggers the question. The box then takes the focus, and that focus
    // change must not make the path box ask again.
    QTest::keyClick(&caixa, Qt::Key_Tab);
    EXPECT_TRUE(real.Esperar());
    EXPECT_EQ(pergunta, kPerguntaOutroArquivo);
    EXPECT_EQ(caixa.text(), primeiro);
    EXPECT_EQ(EstadoAtual(), kAlterado);
    EXPECT_EQ(Texto(frm().proposta.mdProdutos, "MARCA"), QStringLiteral("Marca Nova"));
}

TEST_F(TfrmPropostaTest, CtrlOOpensTheFileDialog)
{
    MostrarAtiva();
    bool aberto = false;
    QuandoModalAbrir([&](QWidget& modal) {
        aberto = &modal == frm().odArquivo;
        modal.close();
    });
    QTest::keyClick(&frm(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(aberto);
}

// A null mensagem means the value is taken silently and kind is not used.
struct PrecoCase {
    const char* name;
    const char* digitado;
    bool aceito;
    MessageKind kind;
    const char* mensagem;
};

TEST_F(TfrmPropostaTest, PriceIsCheckedAgainstTheMaximumWhenTyped)
{
    Carregar();
    AbrirProdutos();
    // Item 1's maximum unit price is 1,20. Equal is accepted, one cent more is refused with a
    // warning, and text that is not a number gets the conversion error.
    const PrecoCase cases[] = {
        {"no maximo", "1,20", true, MessageKind::Informacao, nullptr},
        {"acima do maximo", "1,21", false, MessageKind::Aviso,
         "O Preço Unitário não pode ser maior que o Preço Un.Máx."},
        {"nao numerico", "abc", false, MessageKind::Erro, "'abc' is not a valid floating point value"},
    };
    for (const PrecoCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mensagem)
            script.Expect(c.kind, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(Digitar(0, kColunaPreco, QString::fromLatin1(c.digitado)), c.aceito);
        // Once 1,20 is accepted, both refusals leave it in the cell.
        EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("1,20"));
    }
}

TEST_F(TfrmPropostaTest, PriceAboveTheMaximumIsAskedWhenTheBidAllowsIt)
{
    // Column 9 of the header: exceeding the maximum price is permitted.
    QStringList linhas = LinhasPrecificadas();
    // Header column 9 set to 1 turns the refusal into a question.
    QString& header = linhas[linhas.indexOf(QStringLiteral("#HEADER")) + 1];
    header = WithColumn(header, 9, QStringLiteral("1"));
    Carregar(linhas);
    AbrirProdutos();
    const QString pergunta = QStringLiteral("Confirma o Preço Unitário maior que o Preço Un.Máx. ?");
    script.Expect(MessageKind::Confirmacao, pergunta, mrNo);
    EXPECT_FALSE(Digitar(0, kColunaPreco, QStringLiteral("1,21")));
    // No keeps the loaded 0,85.
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("0,85"));
    script.Expect(MessageKind::Confirmacao, pergunta, mrYes);
    EXPECT_TRUE(Digitar(0, kColunaPreco, QStringLiteral("1,21")));
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("1,21"));
}

// permiteUltrapassar sets header column 9, and saida is the key that ends the cell editor.
struct RecusaNaGradeCase {
    const char* name;
    bool permiteUltrapassar;
    Qt::Key saida;  // the key that leaves the cell
};

// The refusal as the user meets it: a real message box takes the focus from
// the cell editor while the price rule waits for its answer.
TEST_F(TfrmPropostaTest, APriceRefusedInARealBoxLeavesTheRowAsItWas)
{
    const RecusaNaGradeCase cases[] = {
        {"aviso, Enter", false, Qt::Key_Return},
        {"aviso, Tab", false, Qt::Key_Tab},
        {"pergunta respondida com Nao", true, Qt::Key_Return},
    };
    MostrarAtiva();
    for (const RecusaNaGradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList linhas = LinhasPrecificadas();
        QString& header = linhas[linhas.indexOf(QStringLiteral("#HEADER")) + 1];
        header = WithColumn(header, 9, QLatin1String(c.permiteUltrapassar ? "1" : "0"));
        // Each case opens a file of its own, named after the case.
        frm().AbrirArquivo(files.Write(QString::fromLatin1(c.name) + QStringLiteral(".ovl"), linhas));
        ASSERT_EQ(EstadoAtual(), kCarregado);
        AbrirProdutos();
        const QString totalAntes = frm().sbTotalizadorPanels[2]->text();

        QTableView& grade = *frm().grdProduto;
        QApplication::setActiveWindow(&frm());
        grade.setFocus();
        grade.setCurrentIndex(Celula(0, kColunaPreco));
        // The editor opened on the price cell takes the focus, so the focus widget is that
        // QLineEdit.
        grade.edit(Celula(0, kColunaPreco));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // "30" replaces the whole text and is above the 1,20 maximum.
        QTest::keyClicks(editor, QStringLiteral("30"));

        // The callback runs while the box is modal, so these checks see the row while the price
        // rule is still waiting for its answer.
        CaixaReal caixa([&](QMessageBox& box) {
            // Nothing of the refused value is posted or shown while the box asks.
            EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("0,85"));
            EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), totalAntes);
            EXPECT_FALSE(frm().btnGravar->isEnabled());
            // With the question, No refuses; with the warning, Enter only closes it.
            if (c.permiteUltrapassar)
                box.button(QMessageBox::No)->click();
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::keyClick(editor, c.saida);
        EXPECT_TRUE(caixa.Esperar());

        TDataSet& produtos = frm().proposta.mdProdutos;
        EXPECT_EQ(produtos.FieldByName(QStringLiteral("PRECOUNITARIO")).AsFloat(), 0.85);
        QApplication::setActiveWindow(&frm());
        // Moving the focus out of the grid ends the row. The data set must then be browsing, not
        // editing, and still hold 0,85.
        frm().edtArquivo->setFocus();
        EXPECT_EQ(produtos.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(frm().grdProdutoModel().data(Celula(0, kColunaPreco)).toString(), QStringLiteral("0,85"));
        EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), totalAntes);
        EXPECT_FALSE(frm().btnGravar->isEnabled());
    }
}

// A grid showing the lot being read was rebuilt at each of its items: a
// large bid file took seconds to open.
TEST_F(TfrmPropostaTest, LoadingRebuildsEachGridOnceNotPerItem)
{
    QStringList linhas = LinhasPrecificadas();
    const qsizetype segundoItem = linhas.indexOf(QStringLiteral("#BODY")) + 2;
    // 198 copies numbered 3 to 200 are inserted after item 2. Inserting them counting down leaves
    // them in ascending order, so lot 1 holds 200 items.
    for (int numero = 200; numero >= 3; --numero)
        linhas.insert(segundoItem + 1, WithColumn(linhas[segundoItem], 3, QString::number(numero)));
    int itens = 0;
    int lotes = 0;
    // Each modelReset of a grid model counts as one rebuild.
    QObject::connect(&frm().grdProdutoModel(), &QAbstractItemModel::modelReset, [&] { ++itens; });
    QObject::connect(&frm().grdLoteModel(), &QAbstractItemModel::modelReset, [&] { ++lotes; });
    Carregar(linhas);
    // At most four rebuilds each, however many items are read.
    EXPECT_LE(itens, 4);
    EXPECT_LE(lotes, 4);
    EXPECT_EQ(frm().proposta.mdProdutos.RecordCount(), 200);
}

TEST_F(TfrmPropostaTest, ItemsGridShowsNumbersWholeTextsCutAtTheEndAndHeadersThatFit)
{
    QStringList linhas = LinhasPrecificadas();
    QString& item = linhas[linhas.indexOf(QStringLiteral("#BODY")) + 1];
    // Field 6 of the first item line is shown in grid column 2 and field 16 in column 9, as the
    // checks below expect.
    item = WithColumn(item, 6, QStringLiteral("1000000,00"));
    item = WithColumn(item, 16, QStringLiteral("12345678000195"));
    // Enough items for the grid to scroll.
    const qsizetype segundoItem = linhas.indexOf(QStringLiteral("#BODY")) + 2;
    for (int numero = 200; numero >= 3; --numero)
        linhas.insert(segundoItem + 1, WithColumn(linhas[segundoItem], 3, QString::number(numero)));
    MostrarAtiva();
    Carregar(linhas);
    AbrirProdutos();
    // Lets the grid lay out its columns before their widths are read.
    QCoreApplication::processEvents();

    QTableView& grade = *frm().grdProduto;
    EXPECT_FALSE(grade.wordWrap());
    EXPECT_EQ(grade.textElideMode(), Qt::ElideRight);
    EXPECT_GE(grade.columnWidth(1), 80) << "the name keeps its minimum width";

    const int linha = 0;
    ASSERT_EQ(frm().grdProdutoModel().data(Celula(linha, kColunaItem)).toString(), QStringLiteral("001"));
    const QFontMetrics fonte = grade.fontMetrics();
    // Each side of a cell loses the focus frame margin plus one pixel, so twice that is taken off
    // the width when checking fit.
    const int margens = 2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1);
    // Columns 2, 4, 7 and 10 hold numbers. NumeroNaCelula gives the number back only if it fits
    // the width, else ###, so equality means it is shown whole.
    for (int coluna : {2, 4, 7, 10}) {
        const QString numero = frm().grdProdutoModel().data(Celula(linha, coluna)).toString();
        EXPECT_EQ(NumeroNaCelula(numero, fonte, grade.columnWidth(coluna) - margens), numero) << coluna;
    }
    // 1000000,00 is shown with thousands dots as 1.000.000,00.
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(linha, 2)).toString(), QStringLiteral("1.000.000,00"));
    // Texts that are cut in the cell keep their full value in the tooltip.
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(linha, 1), Qt::ToolTipRole).toString(),
              QStringLiteral("CANETA ESFEROGRÁFICA AZUL"));
    EXPECT_EQ(frm().grdProdutoModel().data(Celula(linha, 9), Qt::ToolTipRole).toString(),
              QStringLiteral("12345678000195"));

    // A caption may break at its blanks, in the two lines the header has.
    const QHeaderView& cabecalho = *grade.horizontalHeader();
    // The header must be at least two lines high, so captions can wrap at their blanks.
    EXPECT_GE(cabecalho.height(), 2 * cabecalho.fontMetrics().lineSpacing());
    for (int coluna = 0; coluna < kColunasVisiveis; ++coluna) {
        const QString titulo = frm().grdProdutoModel().headerData(coluna, Qt::Horizontal).toString();
        // Each word of each caption must fit its section with margins, so wrapping at blanks never
        // cuts a word.
        for (const QString& palavra : titulo.split(u' '))
            EXPECT_LE(cabecalho.fontMetrics().horizontalAdvance(palavra) + margens, cabecalho.sectionSize(coluna))
                << titulo.toStdString();
    }
}

TEST(NumeroNaCelulaTest, ANumberIsShownWholeOrAsHashesNeverCut)
{
    const QFontMetrics fonte(QFont(QStringLiteral("Liberation Sans"), 8));
    // largura is exactly the number's width in this font, so one pixel less must give ### and
    // never a cut number.
    const int largura = fonte.horizontalAdvance(QStringLiteral("1.000.000,00"));
    EXPECT_EQ(NumeroNaCelula(QStringLiteral("1.000.000,00"), fonte, largura), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(NumeroNaCelula(QStringLiteral("1.000.000,00"), fonte, largura - 1), QStringLiteral("###"));
}

TEST_F(TfrmPropostaTest, LotTotalFollowsThePostedPrice)
{
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    // 875,00 = 500 x 0,85 + 1000 x 0,45 = 425 + 450.
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), QStringLiteral("875,00"));

    frm().grdProduto->setFocus();
    // Item 2 at 0,50 would give 425 + 500 = 925,00, but the row is not posted yet, so the total
    // still reads 875,00.
    ASSERT_TRUE(Digitar(1, kColunaPreco, QStringLiteral("0,50")));
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), QStringLiteral("875,00"));
    // Leaving the grid posts the pending item.
    frm().edtArquivo->setFocus();
    EXPECT_EQ(frm().proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), QStringLiteral("925,00"));
}

TEST_F(TfrmPropostaTest, TabOutOfTheLastCellCreatesNoItem)
{
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    const int ultima = frm().grdProdutoModel().rowCount() - 1;
    frm().grdProduto->setFocus();
    // Column 10 of the last row is the last item's total, and a Tab there must not append a new
    // item.
    frm().grdProduto->setCurrentIndex(Celula(ultima, 10));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(frm().grdProduto, &tab);
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), ultima + 1);
    // The 3 counts items across all lots: lot 1's two and lot 2's one.
    EXPECT_EQ(ItensDeTodosOsLotes(frm().proposta), 3);
}

struct DestaqueCase {
    const char* name;
    int lote;
    bool destacado;
};

TEST_F(TfrmPropostaTest, ItemsThatRequireRegistryOrManufacturerAreYellow)
{
    Carregar();
    // Lot 1's first item requires neither field; lot 2's requires both the registry and the
    // manufacturer's CNPJ.
    const DestaqueCase cases[] = {{"lote 1, sem exigencias", 0, false}, {"lote 2, exige os dois", 1, true}};
    for (const DestaqueCase& c : cases) {
        SCOPED_TRACE(c.name);
        frm().pgProposta->setCurrentWidget(frm().tsLote);
        frm().grdLote->setCurrentIndex(frm().grdLoteModel().index(c.lote, 0));
        AbrirProdutos();
        ASSERT_GT(frm().grdProdutoModel().rowCount(), 0);
        // The editable Marca cell is yellow only where those fields are required. The fixed Item
        // column has a background of its own that is never yellow.
        const QVariant editavel = frm().grdProdutoModel().data(Celula(0, kColunaMarca), Qt::BackgroundRole);
        const QVariant fixa = frm().grdProdutoModel().data(Celula(0, kColunaItem), Qt::BackgroundRole);
        EXPECT_EQ(editavel.isValid(), c.destacado);
        if (c.destacado) {
            EXPECT_EQ(editavel.value<QBrush>().color(), QColor(Qt::yellow));
        }
        EXPECT_NE(fixa.value<QBrush>().color(), QColor(Qt::yellow));
        EXPECT_TRUE(fixa.isValid());
    }
}

TEST_F(TfrmPropostaTest, DoubleClicksOpenTheLotThenTheItemDescription)
{
    frm().show();
    // With no file, a double click on no index keeps the lots page.
    emit frm().grdLote->doubleClicked(QModelIndex());
    EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsLote);

    Carregar();
    frm().grdLote->setCurrentIndex(frm().grdLoteModel().index(0, 0));
    // A double click on a lot row opens that lot's items.
    emit frm().grdLote->doubleClicked(frm().grdLoteModel().index(0, 1));
    EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsProduto);
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), 2);

    frm().grdProduto->setCurrentIndex(Celula(1, 1));
    QString titulo;
    QuandoModalAbrir([&](QWidget& modal) {
        titulo = modal.windowTitle();
        modal.close();
    });
    // A double click on an item opens its description as a modal, titled with the item's number
    // and name.
    emit frm().grdProduto->doubleClicked(Celula(1, 1));
    EXPECT_EQ(titulo, QStringLiteral("Descrição do Produto / Serviço: Item 002 - LÁPIS PRETO Nº 2"));
}

TEST_F(TfrmPropostaTest, ItemsPageWithoutALotSaysSo)
{
    // Queued before the page change, because showing the items page with no lot selected reports
    // at once.
    script.Expect(MessageKind::Informacao, QStringLiteral("Selecione um Lote."));
    AbrirProdutos();
    EXPECT_EQ(frm().pgProposta->currentWidget(), frm().tsProduto);
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), 0);
}

TEST_F(TfrmPropostaTest, PrintIsRefusedWithUnsavedChanges)
{
    Carregar();
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    script.Expect(MessageKind::Aviso, QStringLiteral("Salve as alterações antes de imprimir proposta"));
    // Called directly, the abort that follows the warning reaches the test as EAbort.
    EXPECT_THROW(frm().btnImprimirClick(), EAbort);
}

// The print options dialog the print command opens, answered from inside
// its own event loop.
void QuandoDialogoDeImpressaoAbrir(std::function<void(TfrmRelPropos&)> responder)
{
    // responder is captured by value because the callback runs later, when the dialog becomes
    // modal.
    QuandoModalAbrir([responder](QWidget& modal) {
        auto* dialogo = qobject_cast<TfrmRelPropos*>(&modal);
        if (!dialogo) {
            // Any other modal is recorded as a failure and closed, so the action that opened it
            // can return.
            ADD_FAILURE() << "not the print options dialog";
            modal.close();
            return;
        }
        responder(*dialogo);
    });
}

TEST_F(TfrmPropostaTest, AnUnsavedProposalIsRefusedInARealBoxAndNoDialogOpens)
{
    Carregar();
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    // Posting the edit means the only reason left to refuse is the unsaved file.
    frm().grdProdutoModel().PostPending();
    MostrarAtiva();
    QString texto;
    CaixaReal caixa([&](QMessageBox& box) {
        texto = box.text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // Unlike the direct call in PrintIsRefusedWithUnsavedChanges, the handler runs through
    // DispatchGuarded, so its ending does not escape into the test.
    DispatchGuarded([&] {
        frm().btnImprimirClick();
        return true;
    });
    EXPECT_TRUE(caixa.Esperar());
    EXPECT_EQ(texto, QStringLiteral("Salve as alterações antes de imprimir proposta"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no print dialog";
    // The products stay filtered to the current lot after the refusal.
    EXPECT_TRUE(frm().proposta.mdProdutos.Filtered());
}

TEST_F(TfrmPropostaTest, ThePrintDialogOpensWithItsOptionsOverEveryItemAndEscPrintsNothing)
{
    Carregar();
    AbrirProdutos();
    // Rows of the current lot, kept for comparison once the dialog is gone.
    const int itensDoLote = frm().grdProdutoModel().rowCount();
    bool aberto = false;
    QuandoDialogoDeImpressaoAbrir([&](TfrmRelPropos& dialogo) {
        aberto = true;
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Impressão da proposta"));
        EXPECT_EQ(dialogo.size(), QSize(391, 138));
        EXPECT_EQ(dialogo.GroupBox1->title(), QStringLiteral(" Parâmetros "));
        EXPECT_EQ(dialogo.cbSomenteItensCotados->text(), QStringLiteral("Imprimir somente itens cotados ?"));
        EXPECT_FALSE(dialogo.cbSomenteItensCotados->isChecked());
        EXPECT_TRUE(dialogo.cbVisualizar->isChecked());
        EXPECT_EQ(dialogo.focusWidget(), static_cast<QWidget*>(dialogo.cbSomenteItensCotados));
        EXPECT_EQ(dialogo.acImprimir->statusTip(), QStringLiteral("Imprimir o relatório..."));
        EXPECT_EQ(dialogo.acCancelar->statusTip(), QStringLiteral("Cancelar operação de impressão..."));
        EXPECT_FALSE(frm().proposta.mdProdutos.Filtered()) << "every item of every lot";
        // Escape cancels the dialog without printing.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    });
    frm().btnImprimirClick();
    EXPECT_TRUE(aberto);
    // The filter to the current lot comes back, with the same row count as before.
    EXPECT_TRUE(frm().proposta.mdProdutos.Filtered());
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), itensDoLote);
}

TEST_F(TfrmPropostaTest, PrintingWithoutThePreviewGoesStraightToThePrinter)
{
    Carregar();
    const QString pdf = files.Path(QStringLiteral("impresso.pdf"));
    QuandoDialogoDeImpressaoAbrir([&](TfrmRelPropos& dialogo) {
        // The dialog's printer writes a PDF file instead, so printing can be checked without a
        // printer.
        dialogo.Impressora().setOutputFormat(QPrinter::PdfFormat);
        dialogo.Impressora().setOutputFileName(pdf);
        dialogo.cbVisualizar->setChecked(false);
        QApplication::setActiveWindow(&dialogo);
        // With the preview off, Ctrl+P prints and the dialog closes itself. If it is still the
        // active modal, the shortcut did nothing, so the dialog is closed by hand and the test can
        // go on.
        QTest::keyClick(&dialogo, Qt::Key_P, Qt::ControlModifier);
        if (QApplication::activeModalWidget() == &dialogo) {
            ADD_FAILURE() << "Ctrl+P did not print";
            dialogo.close();
        }
    });
    frm().btnImprimirClick();
    // A PDF file begins with %PDF-.
    EXPECT_EQ(BidFiles::Read(pdf).left(5), QByteArray("%PDF-"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed after printing";
}

TEST_F(TfrmPropostaTest, WhileThePreviewIsOpenTheDialogWaitsAndClosesWithIt)
{
    Carregar();
    bool visto = false;
    QuandoDialogoDeImpressaoAbrir([&](TfrmRelPropos& dialogo) {
        // Registered from inside the print dialog's own loop, this answers the next modal, the
        // preview.
        QuandoModalAbrir([&](QWidget& janela) {
            auto* previa = qobject_cast<TfrmPrintPreview*>(&janela);
            ASSERT_NE(previa, nullptr);
            visto = true;
            EXPECT_EQ(previa->windowTitle(), QStringLiteral("PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS"));
            // While the preview is open, the dialog's print action and preview option are
            // disabled.
            EXPECT_FALSE(dialogo.acImprimir->isEnabled());
            EXPECT_FALSE(dialogo.cbVisualizar->isEnabled());
            // Ctrl+P again while the first print step runs does nothing.
            QApplication::setActiveWindow(&dialogo);
            QTest::keyClick(&dialogo, Qt::Key_P, Qt::ControlModifier);
            EXPECT_EQ(QApplication::activeModalWidget(), previa);
            // Waits until the preview has pages and has stopped producing before closing it; the
            // print dialog then closes with it.
            EXPECT_TRUE(QTest::qWaitFor([previa] { return !previa->Paginas().empty() && !previa->Produzindo(); }));
            previa->close();
        });
        dialogo.btnImprimir->click();
    });
    frm().btnImprimirClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(frm().proposta.mdProdutos.Filtered());
}

TEST_F(TfrmPropostaTest, AFailingPrintIsShownAndTheItemsComeBackFiltered)
{
    Carregar();
    // The folder does not exist, so the PDF cannot be created.
    const QString destino = files.Path(QStringLiteral("nao-existe/impresso.pdf"));
    QuandoDialogoDeImpressaoAbrir([&](TfrmRelPropos& dialogo) {
        dialogo.Impressora().setOutputFormat(QPrinter::PdfFormat);
        dialogo.Impressora().setOutputFileName(destino);
        dialogo.cbVisualizar->setChecked(false);
        // Both %1 in the expected error are the destination path.
        script.Expect(MessageKind::Erro, QStringLiteral("Não foi possível imprimir em %1.\nErro ao tentar abrir o arquivo: %1").arg(destino));
        DispatchGuarded([&] {
            // The print runs inside the dialog's loop. After the error is shown, the dialog's
            // print and cancel controls must be enabled again.
            dialogo.acImprimirExecute();
            return true;
        });
        EXPECT_TRUE(dialogo.acImprimir->isEnabled());
        EXPECT_TRUE(dialogo.btnCancelar->isEnabled()) << "the controls are given back";
    });
    frm().btnImprimirClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(frm().proposta.mdProdutos.Filtered());
}

TEST_F(TfrmPropostaTest, StatusPanelsShareTheBarEqually)
{
    frm().show();
    const struct {
        int largura;
        int painel;
    } cases[] = {{980, 326}, {1200, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largura);
        // The height stays at the first 562; processEvents lets the layout apply the new width.
        frm().resize(c.largura, 562);
        QApplication::processEvents();
        ASSERT_EQ(frm().StatusBar->width(), c.largura);
        for (const QLabel* painel : frm().StatusBarPanels)
            EXPECT_EQ(painel->width(), c.painel);
    }
}

// Nothing is typed in the lots: Tab goes on to the buttons, Shift+Tab back
// to the pages' tabs.
TEST_F(TfrmPropostaTest, TabAndShiftTabLeaveTheLotsGrid)
{
    MostrarAtiva();
    Carregar();
    QTableView& grade = *frm().grdLote;
    grade.setFocus();
    // The lots grid takes no typing, so Tab goes straight to the first button.
    QTest::keyClick(&grade, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frm().btnFornecedor);
    grade.setFocus();
    QTest::keyClick(&grade, Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab goes back to the pages' tab bar.
    EXPECT_EQ(QApplication::focusWidget(), frm().pgProposta->tabBar());
}

// Tab goes through the cells the user types in, row after row; Shift+Tab
// back; past the last one the grid is left.
TEST_F(TfrmPropostaTest, TabWalksTheEditableItemCellsOnly)
{
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    QTableView& grade = *frm().grdProduto;
    grade.setFocus();
    grade.setCurrentIndex(Celula(0, kColunaItem));
    // From the Item column, Tab skips the read-only cells and visits columns 5 to 9, then moves on
    // to Marca on row 1.
    const std::pair<int, int> adiante[] = {{0, kColunaMarca}, {0, kColunaModelo}, {0, kColunaPreco},
                                           {0, kColunaRegistro}, {0, kColunaCnpj}, {1, kColunaMarca}};
    for (const auto& [linha, coluna] : adiante) {
        QTest::keyClick(&grade, Qt::Key_Tab);
        EXPECT_EQ(grade.currentIndex(), Celula(linha, coluna));
    }
    // Shift+Tab from row 1 Marca goes back to row 0 CNPJ.
    QTest::keyClick(&grade, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grade.currentIndex(), Celula(0, kColunaCnpj));

    // An open editor goes on to the next editable cell, editing it.
    grade.setCurrentIndex(Celula(0, kColunaPreco));
    grade.edit(Celula(0, kColunaPreco));
    // The key goes to the cell editor, which is the focus widget while editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grade.currentIndex(), Celula(0, kColunaRegistro));

    grade.setFocus();
    // Row 1 CNPJ is the last editable cell, so Tab there leaves the grid without adding a row.
    grade.setCurrentIndex(Celula(1, kColunaCnpj));
    QTest::keyClick(&grade, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &grade);
    EXPECT_EQ(frm().grdProdutoModel().rowCount(), 2);
}

// editando opens an editor and types before the key; adiante tells whether the focus goes forward
// to the supplier button or back to the tab bar.
struct CtrlTabCase {
    const char* name;
    bool editando;
    Qt::KeyboardModifiers modificadores;
    bool adiante;
};

TEST_F(TfrmPropostaTest, CtrlTabLeavesTheItemsGridKeepingWhatWasTyped)
{
    const CtrlTabCase cases[] = {
        {"Ctrl+Tab", false, Qt::ControlModifier, true},
        {"Ctrl+Shift+Tab", false, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Tab editando", true, Qt::ControlModifier, true},
    };
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    QTableView& grade = *frm().grdProduto;
    for (const CtrlTabCase& c : cases) {
        SCOPED_TRACE(c.name);
        grade.setFocus();
        grade.setCurrentIndex(Celula(0, kColunaMarca));
        QWidget* alvo = &grade;
        if (c.editando) {
            grade.edit(Celula(0, kColunaMarca));
            alvo = QApplication::focusWidget();
            ASSERT_NE(alvo, &grade);
            QTest::keyClick(alvo, Qt::Key_End);
            // End and then " Nova" append to the cell's "Marca A", giving "Marca A Nova".
            QTest::keyClicks(alvo, QStringLiteral(" Nova"));
        }
        QTest::keyClick(alvo, Qt::Key_Tab, c.modificadores);
        QWidget* foco = QApplication::focusWidget();
        // The focus must be outside the grid, including any cell editor inside it.
        EXPECT_FALSE(foco == &grade || grade.isAncestorOf(foco));
        EXPECT_EQ(foco, c.adiante ? static_cast<QWidget*>(frm().btnFornecedor)
                                  : static_cast<QWidget*>(frm().pgProposta->tabBar()));
        if (c.editando) {
            EXPECT_EQ(Texto(frm().proposta.mdProdutos, "MARCA"), QStringLiteral("Marca A Nova"));
            EXPECT_EQ(frm().proposta.mdProdutos.State(), TDataSetState::dsBrowse) << "leaving the grid posts it";
        }
    }
}

// Many items: at the window's first size the name gives up width so that
// the item total is in sight, without scrolling sideways.
TEST_F(TfrmPropostaTest, TheItemTotalIsInSightWithManyItems)
{
    // Twenty thousand more items in lot 1 force the vertical scroll bar, which narrows the
    // viewport.
    Carregar(ComMaisItens(LinhasPrecificadas(), 20000));
    MostrarAtiva();
    AbrirProdutos();
    QCoreApplication::processEvents();
    QTableView& grade = *frm().grdProduto;
    ASSERT_EQ(frm().size(), QSize(984, 562));
    ASSERT_TRUE(grade.verticalScrollBar()->isVisible());
    // The total column's right edge is inside the viewport, and no sideways scrolling is possible.
    EXPECT_LE(grade.columnViewportPosition(kColunaTotal) + grade.columnWidth(kColunaTotal), grade.viewport()->width());
    EXPECT_EQ(grade.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grade.columnWidth(kColunaTotal), 90);
}

// Adds closing and re-creating the form as a new run would; what the form remembers is read back
// through QSettings.
class TfrmPropostaDisposicaoTest : public TfrmPropostaTest {
protected:
    // Closed as the user closes it, then made again as at the next start.
    void FecharEAbrirDeNovo()
    {
        // close must succeed, so no unsaved changes may be pending here.
        EXPECT_TRUE(frm().close());
        Criar(QString());
        MostrarAtiva();
    }
};

TEST_F(TfrmPropostaDisposicaoTest, PlaceSizeAndColumnsAreRememberedBetweenRuns)
{
    MostrarAtiva();
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // A place inside the screen and a size just above the minimum, so neither is adjusted on
    // reopening.
    const QRect geometria(tela.topLeft() + QPoint(20, 30), frm().minimumSizeHint() + QSize(10, 10));
    frm().setGeometry(geometria);
    frm().grdLote->setColumnWidth(0, 150);
    frm().grdProduto->setColumnWidth(kColunaMarca, 140);
    frm().grdProduto->setColumnWidth(kColunaPreco, 120);
    FecharEAbrirDeNovo();
    EXPECT_EQ(frm().geometry(), geometria);
    EXPECT_EQ(frm().grdLote->columnWidth(0), 150);
    EXPECT_EQ(frm().grdProduto->columnWidth(kColunaPreco), 120);
    // Narrowed while the window has no room for it, it is wider with room.
    EXPECT_EQ(LargurasDasColunas(*frm().grdProduto)[kColunaMarca], 140);
    Carregar();
    AbrirProdutos();
    frm().resize(1600, 600);
    QCoreApplication::processEvents();
    // With enough room, the remembered 140 is shown.
    EXPECT_EQ(frm().grdProduto->columnWidth(kColunaMarca), 140);

    // Maximised, it comes back maximised, and its size before it as well.
    const QRect normal(tela.topLeft() + QPoint(40, 50), frm().minimumSizeHint() + QSize(10, 10));
    // The normal geometry is set before maximising, so it is what showNormal must give back after
    // the restart.
    frm().setGeometry(normal);
    frm().showMaximized();
    QCoreApplication::processEvents();
    FecharEAbrirDeNovo();
    EXPECT_TRUE(frm().isMaximized());
    frm().showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm().geometry(), normal);
}

// A null chave leaves the settings empty; otherwise that one key is stored with a bad value.
struct DisposicaoRuimCase {
    const char* name;
    const char* chave;
    QVariant valor;
};

TEST_F(TfrmPropostaDisposicaoTest, AMissingCorruptOrOffScreenSettingGivesTheFirstLayout)
{
    const DisposicaoRuimCase cases[] = {
        {"nada guardado", nullptr, QVariant()},
        {"geometria ilegivel", "frmProposta/geometria", QStringLiteral("@Rect(ab cd)")},
        {"fora de toda tela", "frmProposta/geometria", QRect(-5000, -5000, 700, 500)},
        {"larguras ilegiveis", "frmProposta/grdLote", QStringLiteral("125,x,125")},
        {"larguras a mais", "frmProposta/grdLote", QStringLiteral("125,712,125,40")},
        {"largura impossivel", "frmProposta/grdLote", QStringLiteral("-3,712,125")},
        {"maximizada ilegivel", "frmProposta/maximizada", QStringLiteral("talvez")},
    };
    // The layout made from the settings the fixture started with; every bad case must give it
    // back.
    const int larguraPrimeira = frm().grdLote->columnWidth(0);
    const QRect primeira = frm().geometry();
    for (const DisposicaoRuimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so only that one bad key is present.
        QSettings().clear();
        if (c.chave)
            QSettings().setValue(QString::fromLatin1(c.chave), c.valor);
        // Settings are read when the form is made, before it is shown.
        Criar(QString());
        EXPECT_EQ(frm().geometry(), primeira);
        EXPECT_FALSE(frm().isMaximized());
        EXPECT_EQ(frm().grdLote->columnWidth(0), larguraPrimeira);
    }
}

TEST_F(TfrmPropostaDisposicaoTest, ASizeLeftOnALargerScreenIsFittedToThisOne)
{
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // A stored size twice the screen's, starting 30 and 40 pixels inside it.
    QSettings().setValue(QStringLiteral("frmProposta/geometria"),
                         QRect(tela.topLeft() + QPoint(30, 40), tela.size() * 2));
    Criar(QString());
    MostrarAtiva();
    EXPECT_LE(frm().width(), tela.width());
    EXPECT_LE(frm().height(), tela.height());
    EXPECT_TRUE(tela.contains(frm().geometry().topLeft()));
}

class TfrmPropostaRecentesTest : public TfrmPropostaDisposicaoTest {
protected:
    // Each file gets the priced example, so it loads without a question.
    QString Escrever(const QString& nome) { return files.Write(nome, LinhasPrecificadas()); }

    // Opens the recent files' menu from the path box, as the user does with
    // the keyboard, and presses `tecla` in it. The entries as they were
    // shown, "-" for the separator and "(x)" after one disabled.
    QStringList NoMenuRecentes(Qt::Key tecla)
    {
        MostrarAtiva();
        frm().edtArquivo->setFocus();
        QStringList entradas;
        // A repeating zero-interval timer polls until the menu becomes the active popup, which
        // happens inside the menu's own loop started by Alt+Down. It then stops itself, records
        // the entries and presses the key.
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            vigia.stop();
            for (const QAction* entrada : menu->actions())
                entradas << (entrada->isSeparator() ? QStringLiteral("-")
                                                    : entrada->text() + (entrada->isEnabled() ? "" : " (x)"));
            QTest::keyClick(menu, tecla);
        });
        vigia.start(0);
        // Alt+Down on the path box opens the recent files menu.
        QTest::keyClick(frm().edtArquivo, Qt::Key_Down, Qt::AltModifier);
        EXPECT_FALSE(entradas.isEmpty()) << "o menu não abriu";
        return entradas;
    }
};

TEST_F(TfrmPropostaRecentesTest, TheFilesOpenedAreInTheMenuAfterARestartNewestFirst)
{
    // An empty list shows a disabled placeholder, a separator and a disabled clear entry.
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape),
              (QStringList{QStringLiteral("Nenhum arquivo aberto ainda (x)"), QStringLiteral("-"),
                           QStringLiteral("&Limpar lista (x)")}));
    const QString primeiro = Escrever(QStringLiteral("primeiro.ovl"));
    // An & in a file name is doubled in the entry text, so it is shown rather than taken as a
    // mnemonic.
    const QString segundo = Escrever(QStringLiteral("R&D.ovl"));
    frm().AbrirArquivo(primeiro);
    frm().AbrirArquivo(segundo);
    // A file that cannot be loaded is not one to come back to.
    script.Expect(MessageKind::Informacao, kFalhaAbrir);
    frm().AbrirArquivo(files.Path(QStringLiteral("nao-existe.ovl")));
    FecharEAbrirDeNovo();

    // Newest first, numbered &1 and &2, with each file's full path as its tooltip.
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape),
              (QStringList{QStringLiteral("&1 R&&D.ovl"), QStringLiteral("&2 primeiro.ovl"), QStringLiteral("-"),
                           QStringLiteral("&Limpar lista")}));
    const QList<QAction*> entradas = frm().mnuRecentes->actions();
    EXPECT_EQ(entradas[0]->toolTip(), segundo);
    EXPECT_EQ(entradas[1]->toolTip(), primeiro);
}

TEST_F(TfrmPropostaRecentesTest, ChoosingAnEntryOpensItAsTheOpenDialogDoes)
{
    const QString primeiro = Escrever(QStringLiteral("primeiro.ovl"));
    const QString segundo = Escrever(QStringLiteral("segundo.ovl"));
    frm().AbrirArquivo(primeiro);
    frm().AbrirArquivo(segundo);
    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));

    script.Expect(MessageKind::Confirmacao, kPerguntaOutroArquivo, mrNo);
    // Key 2 picks primeiro, the older entry. After No, nothing changes.
    NoMenuRecentes(Qt::Key_2);
    EXPECT_EQ(frm().proposta.Arquivo(), segundo);
    EXPECT_EQ(EstadoAtual(), kAlterado);

    script.Expect(MessageKind::Confirmacao, kPerguntaOutroArquivo, mrYes);
    NoMenuRecentes(Qt::Key_2);
    EXPECT_EQ(frm().edtArquivo->text(), primeiro);
    EXPECT_EQ(frm().proposta.Arquivo(), primeiro);
    EXPECT_EQ(EstadoAtual(), kCarregado);
    // The file just opened moves to the top.
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape).first(2),
              (QStringList{QStringLiteral("&1 primeiro.ovl"), QStringLiteral("&2 segundo.ovl")}));
}

TEST_F(TfrmPropostaRecentesTest, AFileSavedComesFirstAndClearingEmptiesTheList)
{
    const QString primeiro = Escrever(QStringLiteral("primeiro.ovl"));
    frm().AbrirArquivo(primeiro);
    frm().AbrirArquivo(Escrever(QStringLiteral("segundo.ovl")));
    // L picks Limpar lista, which empties the list.
    NoMenuRecentes(Qt::Key_L);
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape).first(), QStringLiteral("Nenhum arquivo aberto ainda (x)"));

    AbrirProdutos();
    ASSERT_TRUE(Digitar(0, kColunaMarca, QStringLiteral("Marca Nova")));
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("Proposta gravada em ") + frm().proposta.Arquivo() + QStringLiteral(" !!!"));
    // Saving puts the saved file first, and after a restart it is the only entry.
    frm().btnGravar->click();
    FecharEAbrirDeNovo();
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape).first(2),
              (QStringList{QStringLiteral("&1 segundo.ovl"), QStringLiteral("-")}));
}

TEST_F(TfrmPropostaRecentesTest, AFileGoneIsSaidSoInARealBoxAndLeavesTheList)
{
    const QString sumido = Escrever(QStringLiteral("sumido.ovl"));
    frm().AbrirArquivo(sumido);
    const QString aberto = Escrever(QStringLiteral("aberto.ovl"));
    frm().AbrirArquivo(aberto);
    // The second entry's file is deleted before it is chosen.
    ASSERT_TRUE(QFile::remove(sumido));
    QString aviso;
    CaixaReal real([&](QMessageBox& box) {
        aviso = box.windowTitle() + QStringLiteral(": ") + box.text();
        ResponderPeloTeclado(box, Qt::Key_Return, Qt::NoModifier);
    });
    NoMenuRecentes(Qt::Key_2);
    EXPECT_TRUE(real.Esperar());
    // Title and text together: an Informação box saying the file no longer exists.
    EXPECT_EQ(aviso, QStringLiteral("Informação: O arquivo %1 não existe mais.").arg(sumido));
    EXPECT_EQ(frm().proposta.Arquivo(), aberto);
    EXPECT_EQ(EstadoAtual(), kCarregado);
    // The open file stays open, and the deleted one leaves the list.
    EXPECT_EQ(NoMenuRecentes(Qt::Key_Escape),
              (QStringList{QStringLiteral("&1 aberto.ovl"), QStringLiteral("-"), QStringLiteral("&Limpar lista")}));
}

class TfrmPropostaAjudaTest : public TfrmPropostaTest {
protected:
    // Replaces the form's guide opener with a recorder. Each URL it is asked to open is kept, and
    // viewerInicia is returned as whether a viewer started.
    TfrmPropostaAjudaTest()
    {
        frm().guia.abrir = [this](const QUrl& url) {
            abertos << url;
            return viewerInicia;
        };
    }

    QList<QUrl> abertos;
    bool viewerInicia = true;
};

TEST_F(TfrmPropostaAjudaTest, F1InTheItemsShowsTheInstalledGuide)
{
    // share/doc beside the program's bin folder, as installed.
    QDir prefixo(QCoreApplication::applicationDirPath());
    // The default guide path is share/doc/proposta/manual.html under the folder above the
    // program's own.
    ASSERT_TRUE(prefixo.cdUp());
    EXPECT_EQ(TGuiaDoUsuario().arquivo, prefixo.filePath(QStringLiteral("share/doc/proposta/manual.html")));

    frm().guia.arquivo = files.WriteBytes(QStringLiteral("manual.html"), "<html></html>");
    MostrarAtiva();
    Carregar();
    AbrirProdutos();
    frm().grdProduto->setFocus();
    // F1 in the items grid opens the guide file as a local-file URL.
    QTest::keyClick(frm().grdProduto, Qt::Key_F1);
    EXPECT_EQ(abertos, QList<QUrl>{QUrl::fromLocalFile(frm().guia.arquivo)});
}

TEST_F(TfrmPropostaAjudaTest, AGuideNotFoundOrNotShownIsSaidInARealBox)
{
    const QString guia = files.WriteBytes(QStringLiteral("manual.html"), "<html></html>");
    const struct {
        const char* name;
        QString arquivo;
        bool viewerInicia;
        QString aviso;
        // abertos is how many times the opener must be called: 0 when the file is missing, 1 when
        // it exists but no viewer starts.
        qsizetype abertos;
    } cases[] = {
        {"guia ausente", files.Path(QStringLiteral("doc/manual.html")), true,
         QStringLiteral("O guia do usuário não foi encontrado em %1.").arg(files.Path(QStringLiteral("doc/manual.html"))),
         0},
        {"nenhum visualizador", guia, false,
         QStringLiteral("Não foi possível abrir o guia do usuário (%1): nenhum programa para mostrá-lo foi iniciado.")
             .arg(guia),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MostrarAtiva();
        abertos.clear();
        frm().guia.arquivo = c.arquivo;
        viewerInicia = c.viewerInicia;
        QString aviso;
        CaixaReal real([&](QMessageBox& box) {
            aviso = box.text();
            ResponderPeloTeclado(box, Qt::Key_Return, Qt::NoModifier);
        });
        frm().edtArquivo->setFocus();
        // F1 pressed in the path box must show the warning in a real box, answered here with
        // Enter.
        QTest::keyClick(frm().edtArquivo, Qt::Key_F1);
        EXPECT_TRUE(real.Esperar());
        EXPECT_EQ(aviso, c.aviso);
        EXPECT_EQ(abertos.size(), c.abertos);
    }
}

} // namespace
