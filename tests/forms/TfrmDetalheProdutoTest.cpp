/*
 * Checks that the product detail window shows the located item of a loaded bid in full and closes
 * by Esc or by its Fechar button. The test writes a bid file with two items and reads it into
 * TProposta, and the window is built on that proposal's mdProdutos. For each case it locates the
 * item and registers a handler that runs once the window is open inside exec. The handler checks
 * the caption, the tab, the text and the focus, then closes the window so that exec returns.
 * Finally no message box may have been shown by either showing.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "TfrmDetalheProduto.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One case: the ITEM value to locate, the expected caption, the memo's text split at each '\n',
// and whether the handler closes with Esc or with the Fechar button.
struct DetalheCase {
    const char* name;
    int item;
    const char* caption;
    QStringList lines;
    bool fecharComEsc;
};

// Builds one body row of a bid file with the other columns fixed. The first arg fills %1 with the
// item; the three-string arg then fills %2, %3 and %4. For example, LinhaItem(7, "X", "Caneta
// azul", "") gives a row with "7" in the third column and an empty complementary column.
QString LinhaItem(int item, const QString& nome, const QString& descricao, const QString& complementar)
{
    return QStringLiteral("001|LOTE UNICO|%1|1.1.1|%2|1,00|UN||0,00|1,00|%3|%4||||0||0|")
        .arg(item)
        .arg(nome, descricao, complementar);
}

TEST(TfrmDetalheProdutoTest, ShowsTheCurrentItemInFullAndClosesWithEscOrFechar)
{
    ScriptedInteraction script;
    BidFiles files;
    const QString path = files.Write(
        QStringLiteral("detalhe.ovl"),
        {QStringLiteral("#HEADER"), QStringLiteral("000001|ENTIDADE|000010|2019|6|2|2|1|0|1|1|"),
         QStringLiteral("#END"), QStringLiteral("#BODY"),
         LinhaItem(7, QStringLiteral("X"), QStringLiteral("Caneta azul"), QString()),
         LinhaItem(1234, QStringLiteral("LUVA Nº 8"), QStringLiteral("Caixa#13#10com 100"),
                   QStringLiteral("Tamanho M")),
         QStringLiteral("#END")});
    TProposta proposta;
    ASSERT_TRUE(proposta.LerArquivoProposta(path));
    TfrmDetalheProduto frm(proposta.mdProdutos);

    // The second case expects the description "Caixa#13#10com 100" to come out as two memo lines,
    // with the complementary text on the line after them.
    const DetalheCase cases[] = {
        {"item 7, sem descricao complementar", 7, "Descrição do Produto / Serviço: Item 007 - X",
         {"X", "Caneta azul", ""}, true},
        {"item 1234, quebra de linha na descricao", 1234, "Descrição do Produto / Serviço: Item 1234 - LUVA Nº 8",
         {"LUVA Nº 8", "Caixa", "com 100", "Tamanho M"}, false},
    };
    for (const DetalheCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(proposta.mdProdutos.Locate(QStringLiteral("ITEM"), c.item));
        // Clears the current tab first, so the check that tsDescricaoCompleta is current proves
        // the window picks that tab itself on each showing.
        frm.pgDescricao->setCurrentIndex(-1);
        bool shown = false;
        QuandoModalAbrir([&](QWidget& modal) {
            shown = true;
            EXPECT_EQ(&modal, &frm);
            EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(frm.pgDescricao->currentWidget(), frm.tsDescricaoCompleta);
            EXPECT_EQ(frm.pgDescricao->tabText(0), QStringLiteral("Descrição completa"));
            // Item 7 has no complementary text, so the memo ends with an empty line and the split
            // gives {"X", "Caneta azul", ""}.
            EXPECT_EQ(frm.mmDescricao->toPlainText().split(QLatin1Char('\n')), c.lines);
            EXPECT_TRUE(frm.mmDescricao->isReadOnly());
            EXPECT_EQ(frm.focusWidget(), frm.mmDescricao);
            if (c.fecharComEsc) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(frm.mmDescricao, &esc);
            } else {
                EXPECT_EQ(frm.btFechar->text(), QStringLiteral("Fecha&r"));
                frm.btFechar->click();
            }
        });
        frm.exec();
        // Proves the handler really ran while exec was open; without this check, a window that
        // never opened would pass.
        EXPECT_TRUE(shown);
        EXPECT_FALSE(frm.isVisible());
    }
    EXPECT_TRUE(script.Shown().isEmpty());
}

} // namespace
