/*
 * Tests the price-spreadsheet commands of the proposal window: the toolbar button, its export and
 * import actions, and the dialogs they open. The fixture builds a TfrmProposta and a
 * TfrmDetalheProduto over its product table and sets the globals frmProposta and frmDetalheProduto
 * to them. A test loads a bid file with Carregar, queues answers for the file dialog, the summary,
 * the progress dialog or message boxes, and only then triggers the action. Results are read back
 * from the product grid's price column, the lot total panel and the save button's state.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "TComandosPlanilha.h"
#include "TDataSetModel.h"
#include "TLeitorPlanilha.h"
#include "TfrmDetalheProduto.h"
#include "TfrmProposta.h"
#include "TfrmResumoPlanilha.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

// Model column that Preco reads, whose text in these tests is a price written with a decimal
// comma, such as 0,85.
constexpr int kColunaPreco = 7;

// A brand and price for item 1 of lot 1 (maximum 1,20), a price that is no
// number for item 2, and a row of no item.
QStringList LinhasDaPlanilha(const char* precoItem1 = "1,10")
{
    return {QStringLiteral("Lote;Item;Marca;Preço unitário"),
            QStringLiteral("1;1;Marca Nova;") + QString::fromLatin1(precoItem1),
            QStringLiteral("1;2;;dez reais"), QStringLiteral("Total;;;")};
}


class TComandosPlanilhaTest : public testing::Test {
protected:
    // Members start in declaration order, so frm_ exists before detalhe_ is built over its
    // proposta.mdProdutos.
    TComandosPlanilhaTest()
        : frm_(std::make_unique<TfrmProposta>()),
          detalhe_(std::make_unique<TfrmDetalheProduto>(frm_->proposta.mdProdutos))
    {
        frmProposta = frm_.get();
        frmDetalheProduto = detalhe_.get();
    }
    // Only the globals are cleared here; the members then go in reverse order, detalhe_ before the
    // frm_ whose table it was built on.
    ~TComandosPlanilhaTest() override
    {
        frmDetalheProduto = nullptr;
        frmProposta = nullptr;
    }

    TfrmProposta& frm() { return *frm_; }
    TComandosPlanilha& comandos() { return *frm_->comandosPlanilha; }

    // A failed ASSERT returns only from this helper, not from the test. The tab switch puts the
    // product grid in front, where Preco and the grid edits act.
    void Carregar(const QStringList& linhas = LinhasCompletas())
    {
        frm().AbrirArquivo(files.Write(QStringLiteral("proposta.ovl"), linhas));
        ASSERT_TRUE(comandos().btnPlanilha->isEnabled());
        frm().pgProposta->setCurrentWidget(frm().tsProduto);
    }

    // The file dialog of the import answered with the file.
    void EscolherNaImportacao(const QString& arquivo)
    {
        // Must run before actImportar is triggered, since the handler answers the next modal that
        // opens. It fails the test if that modal is not odPlanilha.
        QuandoModalAbrir([this, arquivo](QWidget& modal) {
            ASSERT_EQ(&modal, comandos().odPlanilha);
            comandos().odPlanilha->selectFile(arquivo);
            static_cast<QDialog*>(comandos().odPlanilha)->accept();
        });
    }

    // Reads the formatted display text of the price cell in the grid's row, not the stored number.
    QString Preco(int linha)
    {
        return frm().grdProdutoModel().data(frm().grdProdutoModel().index(linha, kColunaPreco)).toString();
    }

    // Message boxes are checked against the kind and text queued with Expect, in order.
    ScriptedInteraction script;
    BidFiles files;

private:
    std::unique_ptr<TfrmProposta> frm_;
    std::unique_ptr<TfrmDetalheProduto> detalhe_;
};

// No bid file is loaded in this test, so the button starts disabled.
TEST_F(TComandosPlanilhaTest, TheButtonWaitsForABidFileAndOffersBothCommands)
{
    EXPECT_FALSE(comandos().btnPlanilha->isEnabled());
    EXPECT_EQ(comandos().btnPlanilha->text(), QStringLiteral("&Planilha de preços"));
    EXPECT_EQ(comandos().actExportar->text(), QStringLiteral("&Exportar planilha de preços..."));
    EXPECT_EQ(comandos().actImportar->text(), QStringLiteral("&Importar planilha de preços..."));
    EXPECT_TRUE(frm().pnlTop->isAncestorOf(comandos().btnPlanilha));
}

TEST_F(TComandosPlanilhaTest, ConfirmedImportChangesTheGridTheLotTotalAndEnablesTheSave)
{
    Carregar();
    // Price of item 1 as the bid file is loaded, before any import.
    EXPECT_EQ(Preco(0), QStringLiteral("0,85"));
    EscolherNaImportacao(files.Write(QStringLiteral("precos.csv"), LinhasDaPlanilha()));
    QuandoAbrir<TfrmResumoPlanilha> resumo([](TfrmResumoPlanilha& dialogo) {
        EXPECT_TRUE(dialogo.lblResumo->text().contains(QStringLiteral(
            "Itens a alterar: 1\nItens sem alteração: 0\nItens recusados: 1\nLinhas que não correspondem a nenhum item: 1")));
        QAbstractItemModel& problemas = *dialogo.grdProblemas->model();
        ASSERT_EQ(problemas.rowCount(), 2);
        EXPECT_EQ(problemas.index(0, 3).data().toString(), QStringLiteral("O Preço Unitário \"dez reais\" não é um número."));
        EXPECT_EQ(problemas.index(1, 0).data().toInt(), 4);
        EXPECT_EQ(problemas.index(1, 3).data().toString(), QStringLiteral("Não corresponde a nenhum item da licitação."));
        dialogo.btnConfirmar->click();
    });
    // The trigger returns only after the dialogs answered by the handlers above have closed.
    comandos().actImportar->trigger();
    ASSERT_TRUE(resumo.Esperar());

    EXPECT_EQ(Preco(0), QStringLiteral("1,10"));
    // 500 x 1,10 + 1000 x 0,00
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), QStringLiteral("550,00"));
    // The imported price leaves the proposal changed, which enables the save button.
    EXPECT_TRUE(frm().btnGravar->isEnabled());
}

TEST_F(TComandosPlanilhaTest, CancelledImportOrUnreadableSpreadsheetChangesNothing)
{
    Carregar();
    const QString total = frm().sbTotalizadorPanels[2]->text();
    EscolherNaImportacao(files.Write(QStringLiteral("precos.csv"), LinhasDaPlanilha()));
    QuandoAbrir<TfrmResumoPlanilha> resumo([](TfrmResumoPlanilha& dialogo) { dialogo.btnCancelar->click(); });
    comandos().actImportar->trigger();
    ASSERT_TRUE(resumo.Esperar());

    // A file with the .xls name and bytes that the reader does not accept; the expected box names
    // the file.
    const QString antiga = files.WriteBytes(QStringLiteral("antiga.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // Expected before the trigger, since the box is shown while the action runs.
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("Não foi possível ler a planilha %1.\nPlanilhas no formato do Excel 97-2003 (.xls) "
                                 "não são lidas: salve a planilha como .xlsx ou .csv.")
                      .arg(antiga));
    EscolherNaImportacao(antiga);
    comandos().actImportar->trigger();

    // Neither the cancelled summary nor the unreadable file changed the price, the total or the
    // save state.
    EXPECT_EQ(Preco(0), QStringLiteral("0,85"));
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), total);
    EXPECT_FALSE(frm().btnGravar->isEnabled());
}

TEST_F(TComandosPlanilhaTest, ALongImportShowsItsProgressAndItsCancelChangesNothing)
{
    Carregar();
    // As if the reading took longer than the dialog waits.
    comandos().pdPlanilha->setMinimumDuration(0);
    QStringList linhas = LinhasDaPlanilha();
    // 20000 extra rows for item 2 keep the reading busy long enough for the progress dialog to be
    // shown before it ends.
    for (int i = 0; i < 20000; ++i)
        linhas << QStringLiteral("1;2;Outra;0,40");
    EscolherNaImportacao(files.Write(QStringLiteral("precos.csv"), linhas));
    QuandoAbrir<QProgressDialog> andamento([](QProgressDialog& dialogo) {
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Importar planilha de preços"));
        EXPECT_TRUE(dialogo.labelText() == QStringLiteral("Lendo a planilha...")
                    || dialogo.labelText() == QStringLiteral("Conferindo os itens..."));
        // The only push button the test looks for in the progress dialog is its cancel button.
        auto* cancelar = dialogo.findChild<QPushButton*>();
        ASSERT_NE(cancelar, nullptr);
        EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
        QTest::mouseClick(cancelar, Qt::LeftButton);
    });
    QuandoAbrir<TfrmResumoPlanilha> resumo([](TfrmResumoPlanilha& dialogo) { dialogo.btnCancelar->click(); });
    comandos().actImportar->trigger();
    ASSERT_TRUE(andamento.Esperar());
    // Cancelling the progress ends the import before the summary would open.
    EXPECT_FALSE(resumo.Esperar());
    EXPECT_FALSE(comandos().pdPlanilha->isVisible());
    EXPECT_EQ(Preco(0), QStringLiteral("0,85"));
    EXPECT_FALSE(frm().btnGravar->isEnabled());
}

TEST_F(TComandosPlanilhaTest, ExportProposesANameBesideTheBidFileAndWritesEveryItem)
{
    Carregar();
    const QString arquivo = files.Path(QStringLiteral("itens.csv"));
    QuandoModalAbrir([&](QWidget& modal) {
        ASSERT_EQ(&modal, comandos().sdPlanilha);
        // The proposed name comes from the bid file's name: proposta.ovl gives
        // proposta-precos.xlsx, in the same folder.
        EXPECT_EQ(QFileInfo(comandos().sdPlanilha->selectedFiles().value(0)).fileName(),
                  QStringLiteral("proposta-precos.xlsx"));
        comandos().sdPlanilha->selectFile(arquivo);
        static_cast<QDialog*>(comandos().sdPlanilha)->accept();
    });
    script.Expect(MessageKind::Informacao, QStringLiteral("Planilha de preços gravada em %1.").arg(arquivo));
    comandos().actExportar->trigger();
    // Reads the written file back with the same reader the import uses and counts its lines.
    EXPECT_EQ(LerPlanilha(arquivo).linhas.size(), 3u);
}

// As a user does it: Alt+P opens the menu, "I" the import, the question
// about prices above the maximum comes in a real box, and Esc leaves the
// summary.
TEST_F(TComandosPlanilhaTest, ByKeyboardAboveTheMaximumIsAskedOnceInARealBox)
{
    QStringList linhas = LinhasCompletas();
    linhas[1] = WithColumn(linhas[1], 9, QStringLiteral("1"));
    Carregar(linhas);
    // Shown and active, so the Alt+P shortcut and the key clicks reach the window's widgets.
    frm().show();
    QApplication::setActiveWindow(&frm());
    // 1,50 is above the 1,20 maximum of item 1.
    const QString planilha = files.Write(QStringLiteral("precos.csv"), LinhasDaPlanilha("1,50"));

    // The timer keeps firing while the file dialog is open, so this flag stops it from answering
    // that dialog twice.
    bool escolhido = false;
    QTimer menu;
    // Polls every 5 ms: an open popup menu gets the "I" key, and the import's file dialog, once it
    // is modal, gets the spreadsheet.
    QObject::connect(&menu, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Queued: the import opens its dialogs while the key is handled,
            // and this timer must keep watching them.
            QTimer::singleShot(0, popup, [popup] { QTest::keyClick(popup, Qt::Key_I); });
        } else if (QApplication::activeModalWidget() == comandos().odPlanilha && !escolhido) {
            escolhido = true;
            comandos().odPlanilha->selectFile(planilha);
            static_cast<QDialog*>(comandos().odPlanilha)->accept();
        }
    });
    menu.start(5);
    QString resumoVisto;
    QuandoAbrir<TfrmResumoPlanilha> resumo([&](TfrmResumoPlanilha& dialogo) {
        resumoVisto = dialogo.lblResumo->text();
        // Esc closes the summary as a cancel, so nothing is applied.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    });
    // A real QMessageBox is shown and closed with Esc, which declines the prices above the
    // maximum.
    CaixaReal caixa([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("Em 1 item(ns) da planilha o Preço Unitário é maior que o Preço Un.Máx.\n"
                                             "Confirma esses preços?"));
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    // Alt+P opens the spreadsheet button's menu; the timer above takes it from there.
    QTest::keyClick(&frm(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(caixa.Esperar());
    ASSERT_TRUE(resumo.Esperar());
    // Declining leaves item 1 refused as well as item 2 with its text price, so 0 change and 2 are
    // refused.
    EXPECT_TRUE(resumoVisto.contains(QStringLiteral("Itens a alterar: 0\nItens sem alteração: 0\nItens recusados: 2")));
    EXPECT_EQ(Preco(0), QStringLiteral("0,85"));
    EXPECT_FALSE(frm().btnGravar->isEnabled());
}

} // namespace
