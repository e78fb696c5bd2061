#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "Errors.h"
#include "TDataSetModel.h"
#include "TTravaArquivo.h"
#include "TfrmProposta.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int kColunaMarca = 5;
// "[*]" is where Qt shows "*" while there are unsaved changes.
const QString kTitulo = QStringLiteral("Emissão de Proposta[*]");
const QString kTituloSomenteLeitura = QStringLiteral("Emissão de Proposta[*] (somente leitura)");

// Two main windows of one program over the folder of a bid file.
class TfrmPropostaTravaTest : public testing::Test {
protected:
    TfrmPropostaTravaTest() : arquivo(files.Write(QStringLiteral("proposta.ovl"), LinhasCompletas())) {}

    bool Travado(const QString& bid) const { return QFileInfo::exists(TTravaArquivo::NomeDaTrava(bid)); }
    QString Pergunta() const
    {
        return TTravaArquivo(arquivo).MensagemEmUso() + QStringLiteral("\nDeseja abri-lo somente para leitura?");
    }
    static void EditarMarca(TfrmProposta& janela)
    {
        janela.pgProposta->setCurrentWidget(janela.tsProduto);
        ASSERT_TRUE(janela.grdProdutoModel().setData(janela.grdProdutoModel().index(0, kColunaMarca),
                                                     QStringLiteral("Marca Nova")));
        janela.grdProdutoModel().PostPending();
    }

    ScriptedInteraction script;
    BidFiles files;
    const QString arquivo;
    TfrmProposta primeira;
    TfrmProposta segunda;
};

TEST_F(TfrmPropostaTravaTest, ASecondWindowOnTheFileAsksAndOpensItReadOnlyOrNotAtAll)
{
    primeira.AbrirArquivo(arquivo);
    ASSERT_TRUE(Travado(arquivo));

    script.Expect(MessageKind::Confirmacao, Pergunta(), mrNo);
    segunda.AbrirArquivo(arquivo);
    EXPECT_FALSE(segunda.proposta.Carregada());
    EXPECT_EQ(segunda.edtArquivo->text(), QString());
    EXPECT_EQ(segunda.windowTitle(), kTitulo);

    script.Expect(MessageKind::Confirmacao, Pergunta(), mrYes);
    segunda.AbrirArquivo(arquivo);
    EXPECT_TRUE(segunda.proposta.Carregada());
    EXPECT_EQ(segunda.windowTitle(), kTituloSomenteLeitura);
    EditarMarca(segunda);
    EXPECT_TRUE(segunda.proposta.Alterada());
    EXPECT_FALSE(segunda.btnGravar->isEnabled());
    EXPECT_EQ(segunda.btnGravar->toolTip(),
              QStringLiteral("O arquivo foi aberto somente para leitura: a proposta não pode ser gravada."));
    // What was changed here is never printed as if it were the file.
    script.Expect(MessageKind::Aviso, QStringLiteral("Salve as alterações antes de imprimir proposta"));
    EXPECT_THROW(segunda.btnImprimirClick(), EAbort);

    // Once the first window lets it go, the file is the second's to save.
    primeira.AbrirArquivo(files.Write(QStringLiteral("outra.ovl"), LinhasCompletas()));
    EXPECT_FALSE(primeira.proposta.Alterada());
    segunda.AbrirArquivo(arquivo);
    EXPECT_EQ(segunda.windowTitle(), kTitulo);
    EditarMarca(segunda);
    EXPECT_TRUE(segunda.btnGravar->isEnabled());
    EXPECT_TRUE(Travado(arquivo));
    script.Expect(MessageKind::Confirmacao, Pergunta(), mrNo);
    primeira.AbrirArquivo(arquivo);
    EXPECT_EQ(primeira.edtArquivo->text(), files.Path(QStringLiteral("outra.ovl"))) << "the file loaded stays";
    EXPECT_TRUE(primeira.proposta.Carregada());
}

// The lock file is there exactly while a window has the file loaded and may
// save it; loading the same file again is no second holder.
TEST_F(TfrmPropostaTravaTest, TheLockGoesWithTheFileLoadedAndWithTheWindow)
{
    const QString outra = files.Write(QStringLiteral("outra.ovl"), LinhasCompletas());
    primeira.AbrirArquivo(arquivo);
    primeira.AbrirArquivo(arquivo);
    EXPECT_EQ(primeira.windowTitle(), kTitulo);
    EXPECT_TRUE(Travado(arquivo));

    primeira.AbrirArquivo(outra);
    EXPECT_FALSE(Travado(arquivo));
    EXPECT_TRUE(Travado(outra));

    // A file that cannot be opened leaves the one loaded, and its lock.
    script.Expect(MessageKind::Informacao, QStringLiteral("Impossivel abrir arquivo selecionado"));
    primeira.AbrirArquivo(files.Path(QStringLiteral("nao-existe.ovl")));
    EXPECT_TRUE(Travado(outra));
    EXPECT_FALSE(Travado(files.Path(QStringLiteral("nao-existe.ovl"))));

    primeira.AbrirArquivo(arquivo);
    primeira.show();
    EXPECT_TRUE(primeira.close());
    EXPECT_FALSE(Travado(arquivo));
    EXPECT_EQ(QDir(files.Folder()).entryList({QStringLiteral(".~lock*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// A folder that takes no lock file does not keep the user from his file.
TEST_F(TfrmPropostaTravaTest, WhereNoLockFileCanBeMadeTheFileOpensToBeSaved)
{
    ASSERT_TRUE(QDir(files.Folder()).mkdir(QStringLiteral(".~lock.proposta.ovl#")));
    primeira.AbrirArquivo(arquivo);
    EXPECT_TRUE(primeira.proposta.Carregada());
    EXPECT_EQ(primeira.windowTitle(), kTitulo);
    EditarMarca(primeira);
    EXPECT_TRUE(primeira.btnGravar->isEnabled());
}

// The question as the user meets it: the path typed into the second window
// and Enter; the real box is answered "Sim" with its accelerator.
TEST_F(TfrmPropostaTravaTest, TheQuestionIsARealBoxAnsweredFromTheKeyboard)
{
    primeira.AbrirArquivo(arquivo);
    segunda.show();
    QApplication::setActiveWindow(&segunda);
    QLineEdit& caixa = *segunda.edtArquivo;
    caixa.setFocus();
    QTest::keyClicks(&caixa, arquivo);
    QString texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    CaixaReal real([&](QMessageBox& box) {
        texto = box.text();
        icone = box.icon();
        ResponderPeloTeclado(box, Qt::Key_S);
    });
    QTest::keyClick(&caixa, Qt::Key_Return);
    EXPECT_TRUE(real.Esperar());
    EXPECT_EQ(texto, Pergunta());
    EXPECT_EQ(icone, QMessageBox::Question);
    EXPECT_TRUE(segunda.proposta.Carregada());
    EXPECT_EQ(segunda.windowTitle(), kTituloSomenteLeitura);
    EXPECT_FALSE(segunda.btnGravar->isEnabled());
}

} // namespace
