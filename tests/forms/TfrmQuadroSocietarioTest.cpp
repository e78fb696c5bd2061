/*
 * Tests the partner-list window of the supplier registry by driving its widgets the way a user
 * would. Each test starts with the supplier window shown and then the partner window, where a
 * blank partner is already pending in insert mode. The helpers fill that partner field by field,
 * read the grid's names in display order, and move the grid to a named partner. The tests check
 * what the dataset state, the grid rows and the supplier's registered-number list show after
 * saves, refusals, deletes, rereads, closes and keyboard moves. Every box the window shows is
 * expected in advance through the scripted interaction, or is answered as a real box.
 */
#include "CadastroTestSupport.h"

#include "TCadastroFornecedor.h"
#include "TDataSetModel.h"
#include "TGrupoOpcoes.h"
#include "TfrmFornecedor.h"
#include "TfrmQuadroSocietario.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

// Expected when a partner's number equals the supplier's own CNPJ, as with kCnpjDoFornecedor
// below; kNumeroRepetido is the error for a number already in the registered-partners list.
const QString kNumeroDoFornecedor = QStringLiteral("O CNPJ/CPF já está cadastrado como fornecedor.\n"
                                                   "Por favor, verifique o CNPJ/CPF e tente novamente.");
const QString kNumeroRepetido = QStringLiteral("O CNPJ/CPF já está cadastrado.\n"
                                               "Por favor, verifique o CNPJ/CPF e tente novamente.");
// The question that acExcluir asks; a Ctrl+Del in the grid asks a different one, "Excluir o
// registro?".
const QString kPerguntaExcluir = QStringLiteral("Tem certeza que deseja excluir este registro?");
const QString kPerguntaSair = QStringLiteral("Tem certeza que deseja sair da tela e perder as alterações?");

// The worked example's supplier holds this CNPJ, its one partner this CPF.
const QString kCnpjDoFornecedor = QStringLiteral("11222333000181");
// Eleven digits, which the number box and the grid's first column show masked as 529.982.247-25.
const QString kCpfValido = QStringLiteral("52998224725");

// Builds on CadastroTest, which supplies Carregar, Mostrar, Preencher, Lista, Editor, Valor,
// Socios, Tecla and the scripted interaction used below.
class TfrmQuadroSocietarioTest : public CadastroTest {
protected:
    // As the user gets there: the supplier window first, which turns the
    // checks on, then the partners.
    void SetUp() override
    {
        Carregar(LinhasCompletas());
        Mostrar(*frmFornecedor);
        Mostrar(frm());
    }

    TfrmQuadroSocietario& frm() { return *frmQuadroSocietario; }
    // The supplier registry of the loaded document; its cnpjSociosCadastrados list is where the
    // tests look for numbers counted as registered.
    TCadastroFornecedor& Cadastro() { return Documento().fornecedor; }

    // Fills the pending partner through the window, the number last but
    // one: the type is chosen first, as it must be.
    void PreencherSocio(const QString& nome, const QString& numero, bool pessoaJuridica = false)
    {
        // Item(1) is the second option; choosing it turns the number label into "CNPJ *" and makes
        // the accountant name editable. The natural-person default needs no click.
        if (pessoaJuridica)
            frm().rgTipoPessoaSocio->Item(1)->click();
        // The order is type, then number, then the rest, with the name typed last.
        Preencher(*frm().edtCNPJ, numero);
        Preencher(*Lista(frm(), "CODTIPOCARGO"), QStringLiteral("representante"));
        Preencher(*Lista(frm(), "CODTIPOREGISTRO"), QStringLiteral("junta"));
        // Typed as bare digits; the grid's registration-date column then shows 05/03/2010.
        Preencher(*Editor(frm(), "DATAREGISTRO"), QStringLiteral("05032010"));
        Preencher(*Editor(frm(), "NUMEROREGISTRO"), QStringLiteral("4120000001"));
        Preencher(*Editor(frm(), "ENDERECO"), QStringLiteral("Rua XV"));
        Preencher(*Editor(frm(), "NUMERO"), QStringLiteral("15"));
        Preencher(*Lista(frm(), "CIDADEUF"), QStringLiteral("curitiba"));
        Preencher(*Editor(frm(), "CEP"), QStringLiteral("80020000"));
        Preencher(*Editor(frm(), "NOME"), nome);
    }

    // Column 1 is the "Nome" column. Reading the rows in model order lets the tests check the name
    // sort: "Acme Participações", "Bruno", "Maria Exemplo".
    QStringList NomesNaLista()
    {
        QStringList nomes;
        const TDataSetModel& modelo = frm().grdSociosModel();
        for (int linha = 0; linha < modelo.rowCount(); ++linha)
            nomes << modelo.index(linha, 1).data().toString();
        return nomes;
    }

    // acIncluir is triggered first so that any pending partner is left before the grid moves. If
    // the name is missing, indexOf gives -1 and the ASSERT ends only this helper, not the calling
    // test.
    void IrParaSocio(const QString& nome)
    {
        frm().acIncluir->trigger();
        const int linha = static_cast<int>(NomesNaLista().indexOf(nome));
        ASSERT_GE(linha, 0) << nome.toStdString();
        frm().grdSocios->setCurrentIndex(frm().grdSociosModel().index(linha, 1));
        ASSERT_EQ(Valor(Socios(), "NOME"), nome);
    }

    // True only if both the type group and the number box take input. After a partner is saved,
    // both turn read-only until acIncluir starts a new one.
    bool TipoENumeroEditaveis()
    {
        return !frm().rgTipoPessoaSocio->SomenteLeitura() && !frm().edtCNPJ->isReadOnly();
    }
};

// The window opens on a pending natural person, type "1", with labels "CPF *" and "RG". The
// accountant editors are read-only and the focus is in the number box.
TEST_F(TfrmQuadroSocietarioTest, OpensOnANewBlankNaturalPerson)
{
    EXPECT_EQ(frm().windowTitle(), QStringLiteral("Quadro societário"));
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(Socios(), "TIPOPESSOASOCIO"), QStringLiteral("1"));
    EXPECT_EQ(Valor(Socios(), "NOME"), QString());
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CPF *"));
    EXPECT_EQ(frm().lblInscricaoEstadual->text(), QStringLiteral("RG"));
    for (QLineEdit* editor : {frm().edtInscricaoMunicipal, frm().edtNomeContador, frm().edtTelefoneContador})
        EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(TipoENumeroEditaveis());
    EXPECT_EQ(frm().focusWidget(), frm().edtCNPJ);

    QStringList colunas;
    for (int coluna = 0; coluna < frm().grdSociosModel().columnCount(); ++coluna)
        colunas << frm().grdSociosModel().headerData(coluna, Qt::Horizontal).toString();
    EXPECT_EQ(colunas, (QStringList{"CPF / CNPJ", "Nome", "Data registro", "Data saída"}));

    // Each action's tooltip and shortcut; acLer is also expected to carry no text.
    const struct {
        QAction* acao;
        const char* dica;
        QKeySequence atalho;
    } acoes[] = {
        {frm().acGravar, "Gravar o registro corrente", QKeySequence(Qt::Key_F2)},
        {frm().acIncluir, "Limpar registro corrente", QKeySequence(Qt::Key_F5)},
        {frm().acExcluir, "Excluir o registro corrente", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {frm().acLer, "Reler as informações da base de dados.", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto& a : acoes) {
        EXPECT_EQ(a.acao->toolTip(), QString::fromUtf8(a.dica));
        EXPECT_EQ(a.acao->shortcut(), a.atalho) << a.dica;
    }
    EXPECT_EQ(frm().acLer->text(), QString());
}

// Runs one sequence in order: a save, two refusals that leave the row pending, a delete that
// unregisters the number, and a second save of that same number, which then succeeds.
TEST_F(TfrmQuadroSocietarioTest, SavedRefusedAsTheSuppliersOrARepeatedNumberDeletedAndSavedAgain)
{
    PreencherSocio(QStringLiteral("Bruno Sócio"), kCpfValido);
    frm().acGravar->trigger();
    EXPECT_EQ(Socios().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Bruno Sócio", "Maria Exemplo"}));
    EXPECT_GE(Cadastro().cnpjSociosCadastrados.IndexOf(kCpfValido), 0);
    // Saved: type and number are only shown from now on.
    EXPECT_FALSE(TipoENumeroEditaveis());
    // Row 0 is Bruno, because "Bruno Sócio" sorts before "Maria Exemplo". Its number is masked,
    // its date formatted and its exit date empty.
    EXPECT_EQ(frm().grdSociosModel().index(0, 0).data().toString(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(frm().grdSociosModel().index(0, 2).data().toString(), QStringLiteral("05/03/2010"));
    EXPECT_EQ(frm().grdSociosModel().index(0, 3).data().toString(), QString());

    frm().acIncluir->trigger();
    EXPECT_TRUE(TipoENumeroEditaveis());
    // A legal-person partner carrying the supplier's own CNPJ, which the save must refuse.
    PreencherSocio(QStringLiteral("Empresa Sócia"), kCnpjDoFornecedor, true);
    script.Expect(MessageKind::Erro, kNumeroDoFornecedor);
    frm().acGravar->trigger();
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(Socios(), "NOME"), QStringLiteral("Empresa Sócia"));

    frm().acIncluir->trigger();
    PreencherSocio(QStringLiteral("Bruno de Novo"), kCpfValido);
    script.Expect(MessageKind::Erro, kNumeroRepetido);
    frm().acGravar->trigger();
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);

    // Deleting through acExcluir also drops the number from the registered list (checked just
    // below), so the same CPF can be saved again afterwards.
    IrParaSocio(QStringLiteral("Bruno Sócio"));
    script.Expect(MessageKind::Confirmacao, kPerguntaExcluir, mrYes);
    frm().acExcluir->trigger();
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));
    EXPECT_EQ(Cadastro().cnpjSociosCadastrados.IndexOf(kCpfValido), -1);

    frm().acIncluir->trigger();
    PreencherSocio(QStringLiteral("Bruno Sócio"), kCpfValido);
    frm().acGravar->trigger();
    EXPECT_EQ(NomesNaLista(), (QStringList{"Bruno Sócio", "Maria Exemplo"}));
}

// Enter in the last accountant editor only moves the focus to the grid. The partner stays pending
// in insert mode, off the list and with its number unregistered.
TEST_F(TfrmQuadroSocietarioTest, ReachingTheListByKeyboardLeavesThePendingPartnerUnsaved)
{
    PreencherSocio(QStringLiteral("Empresa Sócia"), kCnpjDoFornecedor, true);
    frm().edtTelefoneContador->setFocus();
    Tecla(*frm().edtTelefoneContador, Qt::Key_Return);
    ASSERT_EQ(ControleComFoco(), QStringLiteral("grdSocios"));
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));
    EXPECT_LT(Cadastro().cnpjSociosCadastrados.IndexOf(kCnpjDoFornecedor), 0);

    // Saving it still meets the registration checks.
    script.Expect(MessageKind::Erro, kNumeroDoFornecedor);
    frm().acGravar->trigger();
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));

}

// However a masked box gets the focus, what the user types goes in.
TEST_F(TfrmQuadroSocietarioTest, TypingGoesIntoTheNumberBoxHoweverItGotTheFocus)
{
    // Three ways the number box gets the focus: reopening the window, F5, and a click 4 pixels
    // from its right edge.
    const struct {
        const char* name;
        std::function<void()> focar;
    } cases[] = {
        {"ao abrir",
         [this] {
             frm().hide();
             Mostrar(frm());
         }},
        {"F5", [this] { frm().acIncluir->trigger(); }},
        {"clique no fim",
         [this] {
             QTest::mouseClick(frm().edtCNPJ, Qt::LeftButton, Qt::NoModifier,
                               QPoint(frm().edtCNPJ->width() - 4, frm().edtCNPJ->height() / 2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new pending partner with the focus in the name editor, so the
        // focus must really move to the number box.
        frm().acIncluir->trigger();
        Editor(frm(), "NOME")->setFocus();
        c.focar();
        // Lets queued focus events arrive before the focus widget is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), frm().edtCNPJ);
        QTest::keyClicks(frm().edtCNPJ, kCpfValido);
        EXPECT_EQ(frm().edtCNPJ->text(), QStringLiteral("529.982.247-25"));
    }
}

// The row check's real box takes the focus from the box being typed in:
// nothing may post, move or lose the partner meanwhile.
TEST_F(TfrmQuadroSocietarioTest, ARefusalInARealBoxKeepsThePartnerPendingAndWhatWasTyped)
{
    // F2 with no name set runs the row check, which shows a real modal box. The callback runs
    // while that box is up and checks that the list has not changed in the meantime.
    QLineEdit& numero = *frm().edtCNPJ;
    numero.setFocus();
    QTest::keyClicks(&numero, kCpfValido);
    {
        // The enclosing block ends this CaixaReal before the partner's state is checked.
        CaixaReal caixa([this](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("O nome do sócio é obrigatório e deve ser preenchido."));
            EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::keyClick(&numero, Qt::Key_F2);
        EXPECT_TRUE(caixa.Esperar());
    }
    EXPECT_EQ(Socios().State(), TDataSetState::dsInsert);
    // The field keeps the bare eleven digits, while the box shows them masked.
    EXPECT_EQ(Valor(Socios(), "CNPJ"), kCpfValido);
    EXPECT_EQ(numero.text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));
    EXPECT_LT(Cadastro().cnpjSociosCadastrados.IndexOf(kCpfValido), 0);
}

// Saving a legal person after Bruno puts it first in the name order. Its CNPJ 11444777000161 shows
// in the grid as 11.444.777/0001-61.
TEST_F(TfrmQuadroSocietarioTest, ALegalPersonPartnerIsListedWithItsCnpjAndPartnersInNameOrder)
{
    PreencherSocio(QStringLiteral("Bruno"), kCpfValido);
    frm().acGravar->trigger();
    frm().acIncluir->trigger();
    PreencherSocio(QStringLiteral("Acme Participações"), QStringLiteral("11444777000161"), true);
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CNPJ *"));
    EXPECT_FALSE(frm().edtNomeContador->isReadOnly());
    frm().acGravar->trigger();

    EXPECT_EQ(NomesNaLista(), (QStringList{"Acme Participações", "Bruno", "Maria Exemplo"}));
    EXPECT_EQ(frm().grdSociosModel().index(0, 0).data().toString(), QStringLiteral("11.444.777/0001-61"));
    // Another partner shows its own type.
    IrParaSocio(QStringLiteral("Bruno"));
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CPF *"));
    EXPECT_EQ(frm().edtCNPJ->text(), QStringLiteral("529.982.247-25"));
}

// acLer drops a blank pending partner but posts a filled one into the list. Unlike acGravar, it
// does not add that partner's number to the registered list.
TEST_F(TfrmQuadroSocietarioTest, RereadingPostsAChangedPartnerWithoutRegisteringItsNumberAndDropsABlankOne)
{
    frm().acLer->trigger();
    EXPECT_EQ(Socios().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));

    frm().acIncluir->trigger();
    PreencherSocio(QStringLiteral("Bruno"), kCpfValido);
    frm().acLer->trigger();
    EXPECT_EQ(NomesNaLista(), (QStringList{"Bruno", "Maria Exemplo"}));
    EXPECT_EQ(Cadastro().cnpjSociosCadastrados.IndexOf(kCpfValido), -1);
}

// Typing a name makes closing ask. "No" keeps the window and the typed name. "Yes" closes it,
// cancels the partner and returns to browse mode with the list unchanged.
TEST_F(TfrmQuadroSocietarioTest, ClosingWithChangesAsksAndYesDropsThem)
{
    Preencher(*Editor(frm(), "NOME"), QStringLiteral("Carla"));

    script.Expect(MessageKind::Confirmacao, kPerguntaSair, mrNo);
    frm().btFechar->click();
    EXPECT_TRUE(frm().isVisible());
    EXPECT_EQ(Valor(Socios(), "NOME"), QStringLiteral("Carla"));

    script.Expect(MessageKind::Confirmacao, kPerguntaSair, mrYes);
    frm().close();
    EXPECT_FALSE(frm().isVisible());
    EXPECT_EQ(Socios().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));

    // Opened again on a blank partner: closing asks nothing.
    Mostrar(frm());
    frm().close();
    EXPECT_FALSE(frm().isVisible());
}

// Ctrl+Del in the grid deletes the row after its own question, but the CPF stays registered, so
// adding it again is refused as a repeated number.
TEST_F(TfrmQuadroSocietarioTest, CtrlDelInTheListDeletesButKeepsTheNumberRegistered)
{
    PreencherSocio(QStringLiteral("Bruno"), kCpfValido);
    frm().acGravar->trigger();
    IrParaSocio(QStringLiteral("Bruno"));

    script.Expect(MessageKind::Confirmacao, QStringLiteral("Excluir o registro?"), mrYes);
    frm().grdSocios->setFocus();
    Tecla(*frm().grdSocios, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(NomesNaLista(), (QStringList{"Maria Exemplo"}));

    frm().acIncluir->trigger();
    PreencherSocio(QStringLiteral("Bruno"), kCpfValido);
    script.Expect(MessageKind::Erro, kNumeroRepetido);
    frm().acGravar->trigger();
}

// Sends a ShortcutOverride for the acLer and acExcluir keys to the number box. If the box leaves
// the event unaccepted, it does not claim the key, and the action's shortcut can fire.
TEST_F(TfrmQuadroSocietarioTest, TheCommandsKeysWinOverTheEditorsAndEnterStopsAtTheList)
{
    frm().edtCNPJ->setFocus();
    for (const QKeySequence& atalho : {frm().acLer->shortcut(), frm().acExcluir->shortcut()}) {
        // atalho[0] is the first key combination of the sequence. The event is ignored first, so
        // only a handler that accepts it would turn isAccepted true.
        QKeyEvent consulta(QEvent::ShortcutOverride, atalho[0].key(), atalho[0].keyboardModifiers());
        consulta.ignore();
        QApplication::sendEvent(frm().edtCNPJ, &consulta);
        EXPECT_FALSE(consulta.isAccepted()) << atalho.toString().toStdString();
    }

    // A natural person's accountant editors are passed by.
    QLineEdit* rg = Editor(frm(), "INSCRICAOESTADUAL");
    // For a natural person, Enter from the RG box skips the read-only accountant editors and lands
    // on the grid; Enter in the grid keeps the focus there.
    rg->setFocus();
    Tecla(*rg, Qt::Key_Return);
    EXPECT_EQ(ControleComFoco(), QStringLiteral("grdSocios"));
    Tecla(*frm().grdSocios, Qt::Key_Return);
    EXPECT_EQ(ControleComFoco(), QStringLiteral("grdSocios"));
}

} // namespace
