/*
 * Drives the proposal main window with keys and clicks to check the item search window that Ctrl+F
 * opens and the F3 jump to the next item without a price. The fixture opens a copy of the example
 * bid file in a shown, active window. Pesquisar registers a handler that answers the modal search
 * window from inside its own loop, presses Ctrl+F and then pumps events. ItemAtual reads back
 * which lot and item the grid stands on, and DigitarPreco and InformarPreco type into the price
 * cell's editor. Each test prepares its data, sometimes as an altered copy of the example's lines,
 * then checks the search list and its count label, the grid position, the status bar and the
 * message boxes.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "TDataSetModel.h"
#include "TfrmPesquisaItens.h"
#include "TfrmProposta.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

const QString kExemplo = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");
const QString kTodosComPreco = QStringLiteral("Todos os itens têm preço.");
// Columns of the items grid model: the brand cell that the first test writes, and the price cell
// that the editor helpers and ItemAtual expect to be current.
constexpr int kColunaMarca = 5;
constexpr int kColunaPreco = 7;

// The main window, shown and active, as the user meets it: the example's
// lot 1 has a priced pen and a pencil without a price, lot 2 a priced glove.
class PesquisaItensTest : public testing::Test {
protected:
    // The global frmProposta points at this test's window while the test runs and is reset to null
    // afterwards, so no reader of it is left holding the address of a destroyed window.
    PesquisaItensTest() { frmProposta = &frm; }
    ~PesquisaItensTest() override { frmProposta = nullptr; }

    // The example by default, copied: the window holds what it opens with a
    // lock file beside it, and tests run side by side.
    void Abrir(QString arquivo = {})
    {
        // With no file given, the example's bytes are written under a fresh name in the test's
        // folder; a file built by the caller is opened as it is.
        if (arquivo.isEmpty())
            arquivo = files.WriteBytes(QStringLiteral("exemplo.ovl"), BidFiles::Read(kExemplo));
        // Shown and made active before the file opens, so focus and key clicks land where they
        // would for a user.
        frm.show();
        QApplication::setActiveWindow(&frm);
        frm.AbrirArquivo(arquivo);
        ASSERT_TRUE(frm.proposta.Carregada());
    }

    // A key pressed where the focus is, as the user presses it.
    void Pressionar(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        // With nothing focused, the key goes to the main window, so its shortcuts still get the
        // chance to act.
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &frm, static_cast<Qt::Key>(tecla), modificadores);
    }

    // Ctrl+F, with the search window answered from inside its own loop.
    void Pesquisar(std::function<void(TfrmPesquisaItens&)> responder)
    {
        // The handler writes aberta through a reference, so the handler has to run before
        // Pesquisar returns; the checks after the key press depend on that.
        bool aberta = false;
        QuandoModalAbrir([&aberta, responder](QWidget& modal) {
            auto* pesquisa = qobject_cast<TfrmPesquisaItens*>(&modal);
            // Any other modal window fails the test and is closed, so its loop ends and the key
            // press returns instead of hanging.
            if (!pesquisa) {
                ADD_FAILURE() << "not the search window";
                modal.close();
                return;
            }
            aberta = true;
            responder(*pesquisa);
            // A responder that only typed leaves the window open; reject ends its loop so the
            // Ctrl+F key click can return.
            if (pesquisa->isVisible())
                pesquisa->reject();
        });
        Pressionar(Qt::Key_F, Qt::ControlModifier);
        // The answer is due now, not in a later test's event loop.
        QCoreApplication::processEvents();
        EXPECT_TRUE(aberta);
        // As the window manager gives the focus back.
        QApplication::setActiveWindow(&frm);
    }

    // "lot/item" of the item the grid shows as current, with its price cell.
    QString ItemAtual()
    {
        // The checks tie the result to both views: the items page is shown, the grid's row is the
        // dataset's cursor, and the price column is current.
        EXPECT_EQ(frm.pgProposta->currentWidget(), frm.tsProduto);
        const QModelIndex celula = frm.grdProduto->currentIndex();
        EXPECT_EQ(celula.row(), frm.proposta.mdProdutos.CurrentPosition());
        EXPECT_EQ(celula.column(), kColunaPreco);
        // For example, lot "2" with item "1" gives "2/1".
        return Texto(frm.proposta.mdLotes, "CODLOTE") + u'/' + Texto(frm.proposta.mdProdutos, "ITEM");
    }

    // The price typed into the current item's price cell; the editor stays
    // open.
    void DigitarPreco(const QString& preco)
    {
        QTableView& grade = *frm.grdProduto;
        grade.setFocus();
        // The price column is made current in the row already selected before F2 opens the editor,
        // which then has the focus as a QLineEdit.
        grade.setCurrentIndex(frm.grdProdutoModel().index(grade.currentIndex().row(), kColunaPreco));
        QTest::keyClick(&grade, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Everything is selected first, so the keys replace the old price instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, preco);
    }

    // ... and closed with Enter.
    void InformarPreco(const QString& preco)
    {
        DigitarPreco(preco);
        Pressionar(Qt::Key_Return);
        // The editor hands its text over after the key press.
        QCoreApplication::processEvents();
    }

    ScriptedInteraction script;
    BidFiles files;
    TfrmProposta frm;
};

// "lot item name" of each line the search window lists.
QStringList Listados(TfrmPesquisaItens& pesquisa)
{
    const QAbstractItemModel& modelo = *pesquisa.grdResultado->model();
    QStringList linhas;
    // Each row's cells are joined by single spaces, giving strings such as "001 002 LÁPIS PRETO Nº
    // 2".
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStringList colunas;
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
            colunas << modelo.index(linha, coluna).data().toString();
        linhas << colunas.join(u' ');
    }
    return linhas;
}

void DigitarNaPesquisa(QLineEdit& caixa, const QString& texto)
{
    // Selecting everything first makes each search replace the previous text, as a user
    // overwriting the box would.
    caixa.selectAll();
    QTest::keyClicks(&caixa, texto);
}

// One search: the text typed, the lines expected in the list, and the text expected in the count
// label.
struct BuscaCase {
    const char* digitado;
    QStringList listados;
    const char* contagem;
};

TEST_F(PesquisaItensTest, TheListFollowsWhatIsTypedIgnoringCaseAndAccentsAndSeesATypedBrand)
{
    Abrir();
    frm.pgProposta->setCurrentWidget(frm.tsProduto);
    frm.grdProduto->setFocus();
    // The pencil (row 1) gets the brand "Faber-Castell", posted, so "faber" finds it while
    // "castell caneta" finds nothing, because no single item holds both words.
    ASSERT_TRUE(frm.grdProdutoModel().setData(frm.grdProdutoModel().index(1, kColunaMarca), QStringLiteral("Faber-Castell")));
    ASSERT_TRUE(frm.grdProdutoModel().PostPending());

    const QString caneta = QStringLiteral("001 001 CANETA ESFEROGRÁFICA AZUL");
    const QString lapis = QStringLiteral("001 002 LÁPIS PRETO Nº 2");
    const QString luva = QStringLiteral("002 001 LUVA DE PROCEDIMENTO");
    const BuscaCase cases[] = {
        {"esferografica", {caneta}, "1 item encontrado."},
        {"LÁPIS", {lapis}, "1 item encontrado."},
        {"Lapis", {lapis}, "1 item encontrado."},
        {"002", {lapis}, "1 item encontrado."},
        {"tinta azul", {caneta}, "1 item encontrado."},
        {"  caixa   procedimento ", {luva}, "1 item encontrado."},
        {"marca", {caneta, luva}, "2 itens encontrados."},
        {"modelo 2", {luva}, "1 item encontrado."},
        {"faber", {lapis}, "1 item encontrado."},
        {"castell caneta", {}, "Nenhum item encontrado."},
        {"", {}, ""},
    };
    Pesquisar([&](TfrmPesquisaItens& pesquisa) {
        EXPECT_EQ(pesquisa.focusWidget(), pesquisa.edtPesquisa);
        for (const BuscaCase& c : cases) {
            SCOPED_TRACE(c.digitado);
            DigitarNaPesquisa(*pesquisa.edtPesquisa, QString::fromUtf8(c.digitado));
            // Typing an empty string sends no key and leaves the old text selected; Backspace then
            // deletes it, which empties both the list and the label.
            if (QString::fromUtf8(c.digitado).isEmpty())
                QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Backspace);
            EXPECT_EQ(Listados(pesquisa), c.listados);
            EXPECT_EQ(pesquisa.lblResultado->text(), QString::fromUtf8(c.contagem));
        }
    });
}

TEST_F(PesquisaItensTest, AOneLetterSearchListsTheFirstItemsAndSaysHowManyMatch)
{
    QStringList linhas = LinhasExemplo();
    // The glove sits three lines after "#BODY" in the example. Each copy is inserted right after
    // it, counting down, which leaves the copies in ascending order: glove, then 2, 3, … 1000.
    const qsizetype luva = linhas.indexOf(QStringLiteral("#BODY")) + 3;
    for (int numero = 1000; numero >= 2; --numero)
        linhas.insert(luva + 1, WithColumn(linhas[luva], 3, QString::number(numero)));
    Abrir(files.Write(QStringLiteral("mil.ovl"), linhas));
    Pesquisar([](TfrmPesquisaItens& pesquisa) {
        DigitarNaPesquisa(*pesquisa.edtPesquisa, QStringLiteral("u"));
        // The list stops at kLimiteLista rows while the label still gives the full count, written
        // with a dot as the thousands separator.
        EXPECT_EQ(pesquisa.grdResultado->model()->rowCount(), TfrmPesquisaItens::kLimiteLista);
        EXPECT_EQ(pesquisa.lblResultado->text(),
                  QStringLiteral("1.001 itens encontrados; a lista mostra os 500 primeiros."));
        DigitarNaPesquisa(*pesquisa.edtPesquisa, QStringLiteral("1000"));
        EXPECT_EQ(Listados(pesquisa), QStringList{QStringLiteral("002 1000 LUVA DE PROCEDIMENTO")});
    });
}

// The three ways a result can be chosen in the search window.
enum class Escolha { Enter, SetaEEnter, DuploClique };

struct IrCase {
    const char* name;
    // True starts on the items page showing lot 2; false starts on the lots page with lot 1
    // current.
    bool naPaginaDeItensDoLote2;
    const char* digitado;
    Escolha escolha;
    const char* item;
};

TEST_F(PesquisaItensTest, EnterOrADoubleClickShowsTheItemInItsLot)
{
    const IrCase cases[] = {
        {"Enter, da pagina de lotes", false, "luva", Escolha::Enter, "2/1"},
        {"seta e Enter", false, "marca", Escolha::SetaEEnter, "2/1"},
        {"duplo clique, de outro lote", true, "lapis", Escolha::DuploClique, "1/2"},
        {"Enter, no mesmo lote", true, "procedimento", Escolha::Enter, "2/1"},
    };
    Abrir();
    for (const IrCase& c : cases) {
        SCOPED_TRACE(c.name);
        frm.pgProposta->setCurrentWidget(frm.tsLote);
        // The lot row is chosen before the page changes, so the items page opens on that lot's
        // items.
        frm.grdLote->setCurrentIndex(frm.grdLoteModel().index(c.naPaginaDeItensDoLote2 ? 1 : 0, 0));
        if (c.naPaginaDeItensDoLote2)
            frm.pgProposta->setCurrentWidget(frm.tsProduto);
        Pesquisar([&](TfrmPesquisaItens& pesquisa) {
            DigitarNaPesquisa(*pesquisa.edtPesquisa, QString::fromUtf8(c.digitado));
            switch (c.escolha) {
            case Escolha::Enter:
                QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Return);
                break;
            case Escolha::SetaEEnter:
                QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Down);
                QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Return);
                break;
            case Escolha::DuploClique: {
                QTableView& lista = *pesquisa.grdResultado;
                // Centre of row 0's third cell; the single click makes that row current before the
                // double click arrives.
                const QPoint ponto = lista.visualRect(lista.model()->index(0, 2)).center();
                QTest::mouseClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
                QTest::mouseDClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
                break;
            }
            }
            // Whatever way the item is chosen, the search window must have closed itself.
            EXPECT_FALSE(pesquisa.isVisible());
        });
        EXPECT_EQ(ItemAtual(), QString::fromLatin1(c.item));
        // The grid then holds only the chosen item's lot: two items when the result starts with
        // lot 1, one for lot 2.
        EXPECT_EQ(frm.grdProdutoModel().rowCount(), c.item[0] == '1' ? 2 : 1) << "the lot's items";
        EXPECT_EQ(frm.focusWidget(), frm.grdProduto);
    }
}

TEST_F(PesquisaItensTest, EscapeLeavesTheWindowAsItWas)
{
    Abrir();
    Pesquisar([](TfrmPesquisaItens& pesquisa) {
        DigitarNaPesquisa(*pesquisa.edtPesquisa, QStringLiteral("luva"));
        QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Escape);
        EXPECT_FALSE(pesquisa.isVisible());
    });
    // Escape neither changes the page nor moves off lot 1, even though "luva" had matched an item
    // in lot 2.
    EXPECT_EQ(frm.pgProposta->currentWidget(), frm.tsLote);
    EXPECT_EQ(Texto(frm.proposta.mdLotes, "CODLOTE"), QStringLiteral("1"));
}

TEST_F(PesquisaItensTest, F3GoesToTheNextItemWithoutAPriceAcrossLotsAndRoundFromTheLast)
{
    // A syringe without a price in lot 2, after the glove.
    QStringList linhas = LinhasExemplo();
    const qsizetype luva = linhas.indexOf(QStringLiteral("#BODY")) + 3;
    linhas.insert(luva + 1, QStringLiteral("002|MATERIAL HOSPITALAR|2|20.1.8|SERINGA DESCARTÁVEL|300,00|UN||0,00|0,90|||||0||0|"));
    Abrir(files.Write(QStringLiteral("seringa.ovl"), linhas));
    // F3 starts from the lots grid with lot 1 current.
    frm.grdLote->setFocus();

    // From the lots page the current lot's first item counts; from an item,
    // the ones after it.
    for (const char* esperado : {"1/2", "2/2", "1/2"}) {
        // Traced: the pen (1/1) has a price, so the pencil 1/2 comes first, then the syringe 2/2,
        // then the search wraps past the glove and back round to 1/2.
        Pressionar(Qt::Key_F3);
        EXPECT_EQ(ItemAtual(), QString::fromLatin1(esperado));
    }
    // Enter closes the editor on the pencil, so the next F3 finds it priced and goes past it.
    InformarPreco(QStringLiteral("0,40"));
    Pressionar(Qt::Key_F3);
    EXPECT_EQ(ItemAtual(), QStringLiteral("2/2")) << "the price typed is posted before moving";
    EXPECT_EQ(frm.proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    // From the syringe, the only unpriced item left, the search wraps round to the syringe itself.
    Pressionar(Qt::Key_F3);
    EXPECT_EQ(ItemAtual(), QStringLiteral("2/2")) << "the only one left";

    // F3 with the editor still open: the price stays with its item.
    DigitarPreco(QStringLiteral("0,90"));
    // With the editor open, F3 takes the typed 0,90 first, so no item is left without a price and
    // the information box appears instead of a jump.
    script.Expect(MessageKind::Informacao, kTodosComPreco);
    Pressionar(Qt::Key_F3);
    EXPECT_EQ(ItemAtual(), QStringLiteral("2/2"));
    EXPECT_EQ(frm.sbTotalizadorPanels[2]->text(), QStringLiteral("4.050,00")) << "200 x 18,90 + 300 x 0,90";
}

TEST_F(PesquisaItensTest, TheNoticeThatEveryItemHasAPriceIsARealBox)
{
    QStringList linhas = LinhasExemplo();
    for (QString& linha : linhas)
        linha.replace(QStringLiteral("|UN||0,00|0,45|"), QStringLiteral("|UN||0,45|0,45|"));
    Abrir(files.Write(QStringLiteral("cotada.ovl"), linhas));
    frm.grdLote->setFocus();
    QString texto;
    // The box's text is captured and the box is closed with Return; Esperar reports whether a real
    // box appeared.
    CaixaReal caixa([&](QMessageBox& box) {
        texto = box.text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Pressionar(Qt::Key_F3);
    EXPECT_TRUE(caixa.Esperar());
    EXPECT_EQ(texto, kTodosComPreco);
    // With nothing to jump to, the lots page stays in front.
    EXPECT_EQ(frm.pgProposta->currentWidget(), frm.tsLote);
}

TEST_F(PesquisaItensTest, ThePricedCountFollowsAPriceTypedOrCleared)
{
    Abrir();
    // The status bar's panels keep their texts.
    const QString primeiroPainel = frm.StatusBarPanels[0]->text();
    frm.pgProposta->setCurrentWidget(frm.tsProduto);
    // Example, lot 1: the pen is priced and the pencil is not.
    EXPECT_EQ(frm.lblItensCotados->text(), QStringLiteral("1 de 2 itens cotados"));

    frm.grdProduto->setCurrentIndex(frm.grdProdutoModel().index(1, kColunaPreco));
    // The label counts the price while the row is still being edited, before the dataset posts it.
    InformarPreco(QStringLiteral("0,40"));
    EXPECT_EQ(frm.proposta.mdProdutos.State(), TDataSetState::dsEdit) << "typed, not yet posted";
    EXPECT_EQ(frm.lblItensCotados->text(), QStringLiteral("2 de 2 itens cotados"));
    // A price of zero counts as no price.
    InformarPreco(QStringLiteral("0"));
    EXPECT_EQ(frm.lblItensCotados->text(), QStringLiteral("1 de 2 itens cotados"));
    InformarPreco(QStringLiteral("0,40"));
    // Moving the focus out of the grid posts the pending edit.
    frm.edtArquivo->setFocus();
    EXPECT_EQ(frm.proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(frm.lblItensCotados->text(), QStringLiteral("2 de 2 itens cotados"));

    frm.pgProposta->setCurrentWidget(frm.tsLote);
    frm.grdLote->setCurrentIndex(frm.grdLoteModel().index(1, 0));
    frm.pgProposta->setCurrentWidget(frm.tsProduto);
    // Lot 2 has one item, and the label uses the singular form.
    EXPECT_EQ(frm.lblItensCotados->text(), QStringLiteral("1 de 1 item cotado"));
    EXPECT_EQ(frm.StatusBarPanels[0]->text(), primeiroPainel);
    EXPECT_EQ(frm.sbTotalizadorPanels[0]->text(), QString());
}

} // namespace
