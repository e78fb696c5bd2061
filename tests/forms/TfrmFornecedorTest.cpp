/*
 * Tests the supplier window and the representative and partners windows shown from it, on the
 * CadastroTest fixture. Carregar loads bid lines, Mostrar shows a window, and the checks read back
 * the Fornecedor and Socios datasets and the main window's save button. The tests cover the person
 * type switch, the header flags, the refusal of bad numbers and separators, the Enter tab order,
 * and copying a supplier from another bid through the file dialog and a confirmation. Each
 * expected message is registered with script.Expect before the action that shows it; CaixaReal and
 * CaixasReais answer real boxes instead. The last two tests cover TJanelas, which holds the five
 * windows and the F1 guide.
 */
#include "CadastroTestSupport.h"
#include "proposal/CopiaFornecedorTestSupport.h"

#include "TGrupoOpcoes.h"
#include "TfrmDetalheProduto.h"
#include "TfrmFornecedor.h"
#include "TfrmQuadroSocietario.h"
#include "TfrmRepresentante.h"

#include <QFileDialog>
#include <QUrl>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The notice expected when the micro enterprise question is answered yes.
const QString kAvisoMicroempresa =
    QStringLiteral("Para obter os benefícios da lei complementar 123/2006, as certidões obrigatórias\n"
                   "deverão ser entregues junto com a documentação da licitação.");

class TfrmFornecedorTest : public CadastroTest {
protected:
    TfrmFornecedor& frm() { return *frmFornecedor; }
    // A hidden tab keeps its index in pgFornecedor, so the second page counts as shown only when
    // its tab is visible.
    bool PaginaIIVisivel() { return frm().pgFornecedor->isTabVisible(frm().pgFornecedor->indexOf(frm().tsFornecedor2)); }
    // A box counts as editable only when it is writable and can also be reached by Tab; the header
    // flags and the person type act on both.
    bool Editavel(QLineEdit* editor) { return !editor->isReadOnly() && (editor->focusPolicy() & Qt::TabFocus); }
    // The six bank captions in screen order. Header flag contaBanco "1" makes each of them end in
    // "*".
    QStringList RotulosBancarios()
    {
        QStringList rotulos;
        for (const QLabel* rotulo : {frm().lblBanco, frm().lblAgencia, frm().lblNomeAgencia, frm().lblCidadeUFAgencia,
                                     frm().lblConta, frm().lblDataAberturaConta})
            rotulos << rotulo->text();
        return rotulos;
    }

    // Answers the copy's open dialog once it is open, also when a click by
    // the keyboard opens it a moment later: picks the file, or cancels
    // when there is none.
    void EscolherAoAbrir(const QString& arquivo)
    {
        // Drops the handler of any earlier call, so only the file of the latest call answers the
        // dialog.
        QObject::disconnect(&vigiaDialogo_, nullptr, nullptr, nullptr);
        // With interval 0 the timer ticks on every pass of the event loop, until the copy dialog
        // is the active modal widget. It then stops, so it answers just one opening of the dialog;
        // an empty file name cancels it.
        QObject::connect(&vigiaDialogo_, &QTimer::timeout, [this, arquivo] {
            QFileDialog* dialogo = frm().odCopiarFornecedor;
            if (QApplication::activeModalWidget() != dialogo)
                return;
            vigiaDialogo_.stop();
            if (arquivo.isEmpty())
                dialogo->reject();
            else {
                // Typed in the name box, which keeps the focus when the
                // dialog opens again and then ignores selectFile.
                dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(arquivo);
                static_cast<QDialog*>(dialogo)->accept();
            }
        });
        vigiaDialogo_.start(0);
    }

    // The confirmation text: the file name without its folder, the summary of the other file, and
    // the warning that the supplier and the partners will be replaced.
    static QString PerguntaCopia(const QString& arquivo, const QString& resumo)
    {
        return QStringLiteral("Copiar os dados do fornecedor e os sócios da proposta %1?\n\n%2\n\n"
                              "O fornecedor e os sócios desta proposta serão substituídos.")
            .arg(arquivo, resumo);
    }
    // The summary of LinhasOutraProposta as the confirmation shows it: the name, the masked CNPJ
    // and two partners.
    static inline const QString kResumoOutra =
        QStringLiteral("Fornecedor: Nova Empresa Ltda\nCNPJ: 11.444.777/0001-61\nSócios: 2");

    // The window shows the other file's supplier; the bid's own header stays.
    void ConferirCopiaMostrada()
    {
        EXPECT_EQ(frm().edtNome->text(), QStringLiteral("Nova Empresa Ltda"));
        EXPECT_EQ(frm().edtCNPJ->text(), QStringLiteral("11.444.777/0001-61"));
        EXPECT_EQ(Editor(frm(), "EMAIL")->text(), QStringLiteral("vendas@nova.com.br"));
        EXPECT_EQ(Lista(frm(), "CIDADEUF")->currentText(), QStringLiteral("Londrina - PR"));
        EXPECT_EQ(Editor(frm(), "NOMEAGENCIA")->text(), QStringLiteral("Londrina Centro"));
        EXPECT_EQ(frm().edtValidadeProposta->text(), QStringLiteral("90"));
        EXPECT_EQ(Socios().RecordCount(), 2);
        // The copied row is left pending in edit, and saving is enabled for it.
        EXPECT_EQ(Fornecedor().State(), TDataSetState::dsEdit);
        EXPECT_TRUE(Principal().btnGravar->isEnabled());
        // The bid's header and its three items are kept; only the supplier and the partners are
        // taken from the other file.
        EXPECT_EQ(Valor(Documento().mdHeader, "NOMEENTIDADE"), QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
        EXPECT_EQ(ItensDeTodosOsLotes(Documento()), 3);
    }

    QTimer vigiaDialogo_;
};

// With nothing loaded, the window opens a new row: type "2" selects radio item 1, and the null
// MICROPEQEMPRESA leaves both micro enterprise radios unchecked (index -1).
TEST_F(TfrmFornecedorTest, FirstShowingWithoutAFileStartsANewLegalPerson)
{
    Mostrar(frm());

    EXPECT_EQ(frm().windowTitle(), QStringLiteral("Dados do Fornecedor"));
    EXPECT_EQ(Fornecedor().State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(Fornecedor(), "TIPOPESSOAFORNECEDOR"), QStringLiteral("2"));
    EXPECT_TRUE(Fornecedor().FieldByName(QStringLiteral("MICROPEQEMPRESA")).IsNull());
    EXPECT_TRUE(Documento().fornecedor.validacaoAtiva);
    EXPECT_EQ(frm().rgTipoPessoaFornecedor->ItemIndex(), 1);
    EXPECT_EQ(frm().rgMicroempresa->ItemIndex(), -1);
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CNPJ *"));
    EXPECT_EQ(frm().lblInscricaoEstadual->text(), QStringLiteral("Inscrição Estadual"));
    EXPECT_FALSE(PaginaIIVisivel());
    EXPECT_EQ(frm().pgFornecedor->currentWidget(), frm().tsFornecedor1);
    EXPECT_TRUE(frm().btnRepresentante->isEnabled());
    EXPECT_EQ(frm().focusWidget(), frm().edtNome);
    EXPECT_TRUE(frm().edtNomeFornecedorII->isReadOnly());
    // No header: neither validity nor deadline can be given, the account is
    // optional.
    EXPECT_FALSE(Editavel(frm().edtValidadeProposta));
    EXPECT_FALSE(frm().lkUnidadePrazoEntrega->isEnabled());
    EXPECT_EQ(RotulosBancarios(), (QStringList{"Banco", "Agência", "Nome agência", "Cidade/UF Agência", "Conta",
                                               "Data de abertura"}));
    // Banks by code, cities as the user's language orders them.
    EXPECT_EQ(Lista(frm(), "BANCO")->count(), 174);
    EXPECT_EQ(Lista(frm(), "BANCO")->itemText(0), QStringLiteral("1 - BB"));
    EXPECT_EQ(Lista(frm(), "CIDADEUF")->count(), 5565);
    EXPECT_EQ(Lista(frm(), "CIDADEUF")->itemText(0), QStringLiteral("Abadia de Goiás - GO"));
    EXPECT_EQ(Lista(frm(), "CIDADEUF")->itemText(1), QStringLiteral("Abadia dos Dourados - MG"));
    // The city list shows 16 rows at a time and the bank list 12.
    EXPECT_EQ(Lista(frm(), "CIDADEUF")->maxVisibleItems(), 16);
    EXPECT_EQ(Lista(frm(), "BANCO")->maxVisibleItems(), 12);
}

// The partners button is enabled before the load, and a natural person's load leaves it so. Only
// the click on the natural person radio at the end disables it.
TEST_F(TfrmFornecedorTest, ALoadedNaturalPersonShowsTheSecondTabAndTheClickAloneMovesThePartnersButton)
{
    ASSERT_TRUE(frm().btnQuadroSocietario->isEnabled());
    Carregar(LinhasPessoaFisica());

    // Only the change of the stored type has run.
    EXPECT_TRUE(PaginaIIVisivel());
    EXPECT_FALSE(frm().btnRepresentante->isEnabled());
    EXPECT_FALSE(frm().rgMicroempresa->isEnabled());
    EXPECT_TRUE(frm().btnQuadroSocietario->isEnabled());
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CPF *"));
    EXPECT_EQ(frm().lblInscricaoEstadual->text(), QStringLiteral("RG"));
    // For a natural person the municipal registration and the accountant's name and phone cannot
    // be typed.
    for (QLineEdit* editor : {frm().edtInscricaoMunicipal, frm().edtNomeContador, frm().edtTelefoneContador})
        EXPECT_FALSE(Editavel(editor)) << editor->objectName().toStdString();

    Mostrar(frm());
    EXPECT_EQ(Fornecedor().State(), TDataSetState::dsEdit);
    EXPECT_EQ(frm().edtCNPJ->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(frm().edtNomeFornecedorII->text(), QStringLiteral("Exemplo Comércio Ltda"));

    // Radio item 1 stores "2" and brings back the legal person layout: page II hidden,
    // representative and micro enterprise enabled, the caption "CNPJ *" and an editable
    // accountant.
    frm().rgTipoPessoaFornecedor->Item(1)->click();
    EXPECT_EQ(Valor(Fornecedor(), "TIPOPESSOAFORNECEDOR"), QStringLiteral("2"));
    EXPECT_FALSE(PaginaIIVisivel());
    EXPECT_TRUE(frm().btnRepresentante->isEnabled());
    EXPECT_TRUE(frm().rgMicroempresa->isEnabled());
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CNPJ *"));
    EXPECT_TRUE(Editavel(frm().edtNomeContador));

    frm().rgTipoPessoaFornecedor->Item(0)->click();
    EXPECT_FALSE(frm().btnQuadroSocietario->isEnabled());
    EXPECT_TRUE(PaginaIIVisivel());
}

TEST_F(TfrmFornecedorTest, HeaderFlagsDecideValidityDeadlineAndBankLabels)
{
    // Each case gives the header flags for validity, deadline and bank account, and what they
    // should allow. Validity "1" or "2" makes validity editable; deadline "2" allows the deadline
    // and its unit, "" does not. Only account flag "1" adds the stars.
    const struct {
        const char *validade, *prazo, *contaBanco;
        bool validadeEditavel, prazoEditavel, estrelas;
    } casos[] = {
        {"0", "0", "0", false, false, false},
        {"1", "2", "1", true, true, true},
        {"2", "", "2", true, false, false},
    };
    for (const auto& c : casos) {
        Carregar(LinhasComFlags(QString::fromLatin1(c.validade), QString::fromLatin1(c.prazo),
                                QString::fromLatin1(c.contaBanco)));
        Mostrar(frm());
        const std::string caso = std::string(c.validade) + "/" + c.prazo + "/" + c.contaBanco;
        EXPECT_EQ(Editavel(frm().edtValidadeProposta), c.validadeEditavel) << caso;
        EXPECT_EQ(Editavel(frm().edtPrazoEntrega), c.prazoEditavel) << caso;
        EXPECT_EQ(frm().lkUnidadePrazoEntrega->isEnabled(), c.prazoEditavel) << caso;
        const QStringList esperados =
            c.estrelas ? QStringList{"Banco*", "Agência*", "Nome agência*", "Cidade/UF Agência*", "Conta*",
                                     "Data de abertura*"}
                       : QStringList{"Banco", "Agência", "Nome agência", "Cidade/UF Agência", "Conta",
                                     "Data de abertura"};
        EXPECT_EQ(RotulosBancarios(), esperados) << caso;
        // Closes the window, so the next pass shows it again on the newly loaded file.
        frm().close();
    }
}

namespace {

// The digits a masked box shows.
QString Digitos(const QLineEdit& caixa)
{
    // Strips every non-digit, so "11.222.333/0001-80" gives "11222333000180" and an emptied mask,
    // which shows only its separators, gives "".
    return caixa.displayText().remove(QRegularExpression(QStringLiteral("\\D")));
}

} // namespace

// A refused number never leaves the record with the number it had before:
// the field and its box are emptied, ready for the number to be typed again.
TEST_F(TfrmFornecedorTest, ARefusedNumberEmptiesTheFieldAndItsBox)
{
    const struct {
        QStringList linhas;
        const char* digitado;
        const char* mensagem;
    } casos[] = {
        {LinhasCompletas(), "11222333000180", "CNPJ inválido."},
        {LinhasPessoaFisica(), "52998224724", "CPF inválido."},
    };
    // One number for each person type, each refused with its own message.
    for (const auto& c : casos) {
        Carregar(c.linhas);
        Mostrar(frm());
        // The error box opens during Preencher, so it must be expected before the fill.
        script.Expect(MessageKind::Erro, QString::fromUtf8(c.mensagem));
        Preencher(*frm().edtCNPJ, QString::fromLatin1(c.digitado));
        EXPECT_EQ(Valor(Fornecedor(), "CNPJ"), QString()) << c.mensagem;
        EXPECT_EQ(Digitos(*frm().edtCNPJ), QString()) << c.mensagem;
        // The editor takes the focus back to be corrected.
        EXPECT_EQ(frm().focusWidget(), frm().edtCNPJ) << c.mensagem;
        frm().close();
    }
}

// As the user meets it: a real box, answered with Enter, then the number
// typed again at once in the box that took the focus back.
TEST_F(TfrmFornecedorTest, ARefusedNumberInARealBoxGivesTheBoxBackReadyToTypeAgain)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    QLineEdit& cnpj = *frm().edtCNPJ;
    cnpj.setFocus();
    cnpj.selectAll();
    // Clears the masked box before typing, so the typed digits do not mix with the stored number.
    QTest::keyClick(&cnpj, Qt::Key_Delete);
    QTest::keyClicks(&cnpj, QStringLiteral("11222333000180"));
    {
        CaixaReal caixa([](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("CNPJ inválido."));
            QTest::keyClick(&box, Qt::Key_Return);
        });
        // Leaving the box by Tab runs the check that opens the real box. The handler answers it
        // with Return, and Esperar reports whether the box was seen.
        QTest::keyClick(&cnpj, Qt::Key_Tab);
        EXPECT_TRUE(caixa.Esperar());
    }
    EXPECT_EQ(Valor(Fornecedor(), "CNPJ"), QString());
    EXPECT_EQ(Digitos(cnpj), QString());
    // The box gives the activation back, as the window manager does.
    QApplication::setActiveWindow(&frm());
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &cnpj);
    cnpj.selectAll();
    QTest::keyClick(&cnpj, Qt::Key_Delete);
    QTest::keyClicks(&cnpj, QStringLiteral("11444777000161"));
    QTest::keyClick(&cnpj, Qt::Key_Tab);
    // The second number is accepted and stored as digits only, without the mask's separators.
    EXPECT_EQ(Valor(Fornecedor(), "CNPJ"), QStringLiteral("11444777000161"));
}

TEST_F(TfrmFornecedorTest, TheMicroEnterpriseNoticeComesOnYesOnly)
{
    Mostrar(frm());
    // "No" stores "0" and shows no notice; the Shown count at the end proves that only "yes"
    // showed one.
    frm().rgMicroempresa->Item(1)->click();
    EXPECT_EQ(Valor(Fornecedor(), "MICROPEQEMPRESA"), QStringLiteral("0"));

    script.Expect(MessageKind::Informacao, kAvisoMicroempresa);
    frm().rgMicroempresa->Item(0)->click();
    EXPECT_EQ(Valor(Fornecedor(), "MICROPEQEMPRESA"), QStringLiteral("1"));
    EXPECT_TRUE(script.Shown().size() == 1);
}

TEST_F(TfrmFornecedorTest, EnterWalksTheTabOrderAndShiftEnterWalksBack)
{
    // Validity and deadline flags "1" make both boxes editable, so they join the order; account
    // flag "0" keeps the bank boxes optional.
    Carregar(LinhasComFlags(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")));
    Mostrar(frm());
    const QStringList ordem = {
        "edtNOME", "rgTipoPessoaFornecedor", "edtENDERECO", "edtNUMERO", "edtCOMPLEMENTO", "edtBAIRRO",
        "lkCIDADEUF", "edtCEP", "edtEMAIL", "edtTELEFONE", "edtFAX", "edtCELULAR", "edtCNPJ",
        "edtINSCRICAOESTADUAL", "edtINSCRICAOMUNICIPAL", "edtNOMECONTADOR", "edtTELEFONECONTADOR", "lkBANCO",
        "edtAGENCIA", "edtDIGITOAGENCIA", "edtNOMEAGENCIA", "lkCIDADEUF_AGENCIA", "edtCONTA", "edtDIGITOCONTA",
        "edtDATAABERTURACONTA", "rgMicroempresa", "edtVALIDADEPROPOSTA", "edtPRAZOENTREGA",
        "lkUNIDADEPRAZOENTREGA", "pgFornecedor", "btnRepresentante", "btnQuadroSocietario",
        "btnCopiarFornecedor", "btFechar",
    };
    // Starts from the control focused on showing and presses Return once for each remaining name.
    // The orders are compared as joined strings, so a failure prints both orders in full.
    QStringList visitados{ControleComFoco()};
    for (int i = 1; i < ordem.size(); ++i) {
        Tecla(*QApplication::focusWidget(), Qt::Key_Return);
        visitados << ControleComFoco();
    }
    EXPECT_EQ(visitados.join(u' ').toStdString(), ordem.join(u' ').toStdString());

    // Shift+Return from btFechar, the last control, goes back one step.
    Tecla(*QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(ControleComFoco(), QStringLiteral("btnCopiarFornecedor"));
}

TEST_F(TfrmFornecedorTest, ClosingKeepsThePendingRowAndEnablesSavingOnlyAfterAChange)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    // Closing without a change leaves saving disabled.
    frm().close();
    EXPECT_FALSE(Principal().btnGravar->isEnabled());

    Mostrar(frm());
    Digitar(*frm().edtNome, QStringLiteral(" ME"));
    // Closing stores what is being typed.
    frm().btFechar->click();
    EXPECT_FALSE(frm().isVisible());
    EXPECT_TRUE(Principal().btnGravar->isEnabled());
    EXPECT_EQ(Fornecedor().State(), TDataSetState::dsEdit);
    EXPECT_EQ(Valor(Fornecedor(), "NOME"), QStringLiteral("Exemplo Comércio Ltda ME"));

    // The next showing goes on with the same pending row.
    Mostrar(frm());
    EXPECT_EQ(frm().edtNome->text(), QStringLiteral("Exemplo Comércio Ltda ME"));
}

TEST_F(TfrmFornecedorTest, TheRepresentativesCityFillsCityAndStateAndClearingEmptiesThem)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    Mostrar(*frmRepresentante);
    EXPECT_EQ(frmRepresentante->windowTitle(), QStringLiteral("Representante"));
    EXPECT_EQ(frmRepresentante->focusWidget(), frmRepresentante->edtNome);

    // Lowercase text without the accent is matched to "São Paulo - SP". The choice fills the
    // combined field and also the split city and state fields.
    Preencher(*frmRepresentante->lkCidadeUF, QStringLiteral("sao paulo"));
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEUF_REPRESENTANTE"), QStringLiteral("São Paulo - SP"));
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEREPRESENTANTE"), QStringLiteral("São Paulo"));
    EXPECT_EQ(Valor(Fornecedor(), "UFREPRESENTANTE"), QStringLiteral("SP"));

    Preencher(*frmRepresentante->lkCidadeUF, QString());
    // Clearing the choice makes the combined field null and leaves the city and state as empty
    // text.
    EXPECT_TRUE(Fornecedor().FieldByName(QStringLiteral("CIDADEUF_REPRESENTANTE")).IsNull());
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEREPRESENTANTE"), QString());
    EXPECT_EQ(Valor(Fornecedor(), "UFREPRESENTANTE"), QString());
}

// The supplier's two, the representative's and the partners' lists show one
// model of the cities; each keeps its own choice.
TEST_F(TfrmFornecedorTest, TheFourCityListsShowTheSameCitiesAndEachKeepsItsChoice)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    QComboBox* const listas[] = {Lista(frm(), "CIDADEUF"), Lista(frm(), "CIDADEUF_AGENCIA"),
                                 frmRepresentante->lkCidadeUF, Lista(*frmQuadroSocietario, "CIDADEUF")};
    QStringList mostradas;
    for (QComboBox* lista : listas) {
        EXPECT_EQ(lista->count(), 5565) << lista->objectName().toStdString();
        EXPECT_EQ(lista->itemText(0), QStringLiteral("Abadia de Goiás - GO"));
        // All four lists share one model, so the 5565 cities are loaded once.
        EXPECT_EQ(lista->model(), listas[0]->model()) << lista->objectName().toStdString();
        mostradas << lista->currentText();
    }

    Mostrar(*frmRepresentante);
    Preencher(*frmRepresentante->lkCidadeUF, QStringLiteral("boa vista - rr"));
    EXPECT_EQ(frmRepresentante->lkCidadeUF->currentText(), QStringLiteral("Boa Vista - RR"));
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEREPRESENTANTE"), QStringLiteral("Boa Vista"));
    EXPECT_FALSE(mostradas[0].isEmpty());
    // Index 2, the representative's list that was changed, is skipped; the other three must still
    // show what they showed before.
    for (const int lista : {0, 1, 3})
        EXPECT_EQ(listas[lista]->currentText(), mostradas[lista]) << lista;
}

TEST_F(TfrmFornecedorTest, TheRepresentativesCpfIsCheckedWhenStored)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    Mostrar(*frmRepresentante);
    QLineEdit* cpf = Editor(*frmRepresentante, "CPFREPRESENTANTE");
    script.Expect(MessageKind::Erro, QStringLiteral("CPF inválido."));
    // The refused CPF leaves the field empty, a valid one is stored as digits, and an empty box
    // empties the field again.
    Preencher(*cpf, QStringLiteral("11144477736"));
    EXPECT_EQ(Valor(Fornecedor(), "CPFREPRESENTANTE"), QString());
    Preencher(*cpf, QStringLiteral("11144477735"));
    EXPECT_EQ(Valor(Fornecedor(), "CPFREPRESENTANTE"), QStringLiteral("11144477735"));
    Preencher(*cpf, QString());
    EXPECT_EQ(Valor(Fornecedor(), "CPFREPRESENTANTE"), QString());
}

// Another person takes the representative's place and the new CPF is
// mistyped: the earlier person's CPF must not come back under the new name,
// nor be saved with it.
TEST_F(TfrmFornecedorTest, ARefusedCpfNeverBringsBackTheEarlierRepresentatives)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    Mostrar(*frmRepresentante);
    // The loaded bid must already hold a representative's CPF, or the test would prove nothing.
    const QString anterior = Valor(Fornecedor(), "CPFREPRESENTANTE");
    ASSERT_FALSE(anterior.isEmpty());
    Preencher(*Editor(*frmRepresentante, "NOMEREPRESENTANTE"), QStringLiteral("João da Silva"));
    QLineEdit* cpf = Editor(*frmRepresentante, "CPFREPRESENTANTE");
    script.Expect(MessageKind::Erro, QStringLiteral("CPF inválido."));
    Preencher(*cpf, QStringLiteral("12345678900"));

    // The refused CPF empties both the box and the field, while the new name typed before it
    // stays.
    EXPECT_EQ(Digitos(*cpf), QString());
    EXPECT_EQ(Valor(Fornecedor(), "CPFREPRESENTANTE"), QString());
    EXPECT_EQ(Valor(Fornecedor(), "NOMEREPRESENTANTE"), QStringLiteral("João da Silva"));
}

// Every editor under a caption stores into a field that carries the same
// caption as its label (without the "*" of a required field), so that a
// refused value is named as the user sees it. Two editors of the second
// page share the caption "Número"; their labels add their group.
TEST_F(TfrmFornecedorTest, FieldLabelsAreTheCaptionsOfTheirEditors)
{
    // These two fields' labels are the shared caption "Número", then a space and their group.
    const QStringList comGrupo = {QStringLiteral("NRTITULOELEITOR"), QStringLiteral("NRREGISTROCNH")};
    // Counts the labels whose buddy names a field of the table once the "edt" or "lk" prefix is
    // dropped; labels without a buddy or without a matching field are skipped. The caption loses
    // its '&' and a trailing '*', so "CNPJ *" is compared as "CNPJ".
    const auto conferir = [&](QWidget& janela, TDataSet& tabela) {
        int editores = 0;
        for (const QLabel* rotulo : janela.findChildren<QLabel*>()) {
            const QWidget* editor = rotulo->buddy();
            if (!editor)
                continue;
            QString nome = editor->objectName();
            nome.remove(QRegularExpression(QStringLiteral("^(edt|lk)")));
            const TField* campo = tabela.FindField(nome);
            if (!campo)
                continue;
            ++editores;
            QString legenda = rotulo->text().remove(QLatin1Char('&'));
            if (legenda.endsWith(QLatin1Char('*')))
                legenda.chop(1);
            legenda = legenda.trimmed();
            const QString rotuloDoCampo = campo->DisplayLabel();
            if (comGrupo.contains(nome))
                EXPECT_TRUE(rotuloDoCampo.startsWith(legenda + QLatin1Char(' '))) << rotuloDoCampo.toStdString();
            else
                EXPECT_EQ(rotuloDoCampo.toStdString(), legenda.toStdString()) << nome.toStdString();
        }
        return editores;
    };

    Carregar(LinhasCompletas());
    Mostrar(frm());
    EXPECT_EQ(conferir(frm(), Fornecedor()), 31);
    Mostrar(*frmRepresentante);
    EXPECT_EQ(conferir(*frmRepresentante, Fornecedor()), 11);
    frmRepresentante->close();
    Mostrar(*frmQuadroSocietario);
    EXPECT_EQ(conferir(*frmQuadroSocietario, Socios()), 20);
    frmQuadroSocietario->close();

    // A natural person: the number and the state registration change caption.
    frm().rgTipoPessoaFornecedor->Item(0)->click();
    ASSERT_EQ(frm().lblCNPJ->text(), QStringLiteral("CPF *"));
    EXPECT_EQ(conferir(frm(), Fornecedor()), 31);
}

TEST_F(TfrmFornecedorTest, ASeparatorTypedInANumberIsRefusedNamingTheNumber)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    // Counts the boxes shown so far; each window must add exactly one.
    qsizetype mostradas = 0;
    for (QDialog* janela : std::initializer_list<QDialog*>{frmFornecedor, frmRepresentante, frmQuadroSocietario}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        Mostrar(*janela);
        // The representative's window names its number field NUMEROREPRESENTANTE; the other two
        // use NUMERO.
        QLineEdit* numero = janela == frmRepresentante ? Editor(*janela, "NUMEROREPRESENTANTE") : Editor(*janela, "NUMERO");
        const QString antes = numero->text();
        script.Expect(MessageKind::Erro, QStringLiteral("O caractere \"|\" não pode ser usado em \"Número\"."));
        Preencher(*numero, QStringLiteral("1|2"));
        EXPECT_EQ(script.Shown().size(), ++mostradas);
        // The refused text never reaches the box, so it still shows what it showed before.
        EXPECT_EQ(numero->text(), antes);
        // The supplier window stays open through the loop; only the two windows shown over it are
        // closed.
        if (janela != frmFornecedor)
            janela->close();
    }
}

TEST_F(TfrmFornecedorTest, CopyFromAnotherProposalAsksFirstAndShowsTheCopiedSupplier)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    const QString outra = files.Write(QStringLiteral("outra.ovl"), LinhasOutraProposta());

    // The first opening is cancelled; it serves only to read the folder the dialog started in, the
    // one where BidFiles writes every file.
    EscolherAoAbrir(QString());
    frm().btnCopiarFornecedor->click();
    // The dialog started beside the open bid file.
    EXPECT_EQ(frm().odCopiarFornecedor->directory().absolutePath(), QFileInfo(outra).absolutePath());
    EscolherAoAbrir(outra);
    // Answering No leaves the loaded supplier on screen and saving disabled.
    script.Expect(MessageKind::Confirmacao, PerguntaCopia(QStringLiteral("outra.ovl"), kResumoOutra), mrNo);
    frm().btnCopiarFornecedor->click();
    EXPECT_EQ(frm().edtNome->text(), QStringLiteral("Exemplo Comércio Ltda"));
    EXPECT_FALSE(Principal().btnGravar->isEnabled());

    EscolherAoAbrir(outra);
    script.Expect(MessageKind::Confirmacao, PerguntaCopia(QStringLiteral("outra.ovl"), kResumoOutra), mrYes);
    frm().btnCopiarFornecedor->click();
    ConferirCopiaMostrada();
    // After the copy the focus is back on the name box.
    EXPECT_EQ(frm().focusWidget(), frm().edtNome);

    // A natural person brings its page and its CPF's layout.
    EscolherAoAbrir(files.Write(QStringLiteral("pessoa.ovl"), LinhasPessoaFisica()));
    script.Expect(MessageKind::Confirmacao,
                  PerguntaCopia(QStringLiteral("pessoa.ovl"),
                                QStringLiteral("Fornecedor: Exemplo Comércio Ltda\nCPF: 529.982.247-25\nSócios: 1")),
                  mrYes);
    frm().btnCopiarFornecedor->click();
    EXPECT_TRUE(PaginaIIVisivel());
    EXPECT_EQ(frm().lblCNPJ->text(), QStringLiteral("CPF *"));
    EXPECT_EQ(frm().edtCNPJ->text(), QStringLiteral("529.982.247-25"));
}

TEST_F(TfrmFornecedorTest, CopyFromAFileWithoutSupplierTellsAndChangesNothing)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    QStringList linhas = LinhasOutraProposta();
    // Removes the "#FOOTER" line and the two lines after it, one of which holds the supplier, so
    // the file has no supplier left to copy.
    linhas.remove(linhas.indexOf(QStringLiteral("#FOOTER")), 3);
    const QString semFornecedor = files.Write(QStringLiteral("sem-fornecedor.ovl"), linhas);

    EscolherAoAbrir(semFornecedor);
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("O arquivo %1 não tem os dados do fornecedor.").arg(semFornecedor));
    frm().btnCopiarFornecedor->click();
    EXPECT_EQ(frm().edtNome->text(), QStringLiteral("Exemplo Comércio Ltda"));
    EXPECT_EQ(Socios().RecordCount(), 1);
    EXPECT_FALSE(Principal().btnGravar->isEnabled());
}

// As the user does it: Alt+C, the file, then "Sim" in a real box by its
// accelerator.
TEST_F(TfrmFornecedorTest, CopyByTheKeyboardWithARealConfirmation)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    EscolherAoAbrir(files.Write(QStringLiteral("outra.ovl"), LinhasOutraProposta()));
    {
        CaixaReal caixa([](QMessageBox& box) {
            EXPECT_EQ(box.text(), PerguntaCopia(QStringLiteral("outra.ovl"), kResumoOutra));
            ResponderPeloTeclado(box, Qt::Key_S);
        });
        // Alt+C opens the copy through the button's accelerator, and Key_S answers "Sim" in the
        // real box by its accelerator.
        QTest::keyClick(&frm(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(caixa.Esperar());
    }
    // The window manager's reactivation is done by hand before the copied supplier is checked.
    QApplication::setActiveWindow(&frm());
    QCoreApplication::processEvents();
    ConferirCopiaMostrada();
}

// What typing would refuse stays out of the window, and the user reads why.
TEST_F(TfrmFornecedorTest, CopyLeavesOutWhatTypingWouldRefuseAndSaysSo)
{
    Carregar(LinhasCompletas());
    Mostrar(frm());
    QStringList linhas = LinhasOutraProposta();
    QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
    // Puts text that does not fit the field's format into column 9 of the supplier row; the
    // expected notice names that column as the CEP.
    fornecedor = WithColumn(fornecedor, 9, QStringLiteral("ABCDEFGH"));
    const QString recusas = QStringLiteral("Não foram copiados, por não passarem nas conferências da digitação:\n"
                                           "CEP do fornecedor: \"ABCDEFGH\" não foi copiado: fora do formato do campo.");

    const QString outra = files.Write(QStringLiteral("outra.ovl"), linhas);
    EscolherAoAbrir(outra);
    script.Expect(MessageKind::Confirmacao, PerguntaCopia(QStringLiteral("outra.ovl"), kResumoOutra), mrYes);
    script.Expect(MessageKind::Informacao, recusas);
    frm().btnCopiarFornecedor->click();
    // The rest of the supplier is still copied; only the refused CEP stays empty.
    EXPECT_EQ(frm().edtNome->text(), QStringLiteral("Nova Empresa Ltda"));
    EXPECT_EQ(Texto(Fornecedor(), "CEP"), QString());

    // The same in real boxes, answered from the keyboard; the window is
    // active again as the window manager makes it after the file dialog.
    QApplication::setActiveWindow(&frm());
    EscolherAoAbrir(outra);
    QStringList vistas;
    {
        // The first box, the confirmation, is answered "Sim" by its key and the second, the
        // refusal notice, by Return.
        CaixasReais caixas([&vistas](QMessageBox& box) {
            vistas << box.text();
            if (vistas.size() == 1)
                ResponderPeloTeclado(box, Qt::Key_S);
            else
                ResponderPeloTeclado(box, Qt::Key_Return, Qt::NoModifier);
        });
        QTest::keyClick(&frm(), Qt::Key_C, Qt::AltModifier);
        // Waits up to 250 × 20 ms, 5 seconds, for both boxes, then up to 1 second for the last
        // modal to close.
        for (int i = 0; i < 250 && vistas.size() < 2; ++i)
            QTest::qWait(20);
        for (int i = 0; i < 50 && QApplication::activeModalWidget(); ++i)
            QTest::qWait(20);
    }
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas.at(0), PerguntaCopia(QStringLiteral("outra.ovl"), kResumoOutra));
    EXPECT_EQ(vistas.at(1), recusas);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Texto(Fornecedor(), "CEP"), QString());
}

// While the TJanelas lives, frmProposta is its own window and the other four exist; once it goes
// out of scope all five pointers are null.
TEST(TJanelas, CreatesTheFiveWindowsOnceAndLetsGoOfThemTogether)
{
    {
        const TJanelas janelas;
        EXPECT_EQ(frmProposta, &janelas.Proposta());
        for (const QWidget* janela : std::initializer_list<const QWidget*>{
                 frmDetalheProduto, frmFornecedor, frmRepresentante, frmQuadroSocietario})
            EXPECT_NE(janela, nullptr);
    }
    for (const QWidget* janela : std::initializer_list<const QWidget*>{
             frmProposta, frmDetalheProduto, frmFornecedor, frmRepresentante, frmQuadroSocietario})
        EXPECT_EQ(janela, nullptr);
}

TEST(TJanelas, F1InEachWindowOfTheRunShowsTheGuide)
{
    const TJanelas janelas;
    const BidFiles files;
    // The guide's file is pointed at a written page, and its abrir is replaced by a counter, so
    // each F1 is counted instead of opening the page.
    TGuiaDoUsuario& guia = janelas.Proposta().guia;
    guia.arquivo = files.WriteBytes(QStringLiteral("manual.html"), "<html></html>");
    int abertos = 0;
    guia.abrir = [&abertos](const QUrl&) {
        ++abertos;
        return true;
    };
    int esperados = 0;
    for (QWidget* janela : std::initializer_list<QWidget*>{&janelas.Proposta(), frmDetalheProduto, frmFornecedor,
                                                           frmRepresentante, frmQuadroSocietario}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        janela->show();
        QApplication::setActiveWindow(janela);
        QTest::keyClick(janela, Qt::Key_F1);
        // Each window must open the guide exactly once per F1.
        EXPECT_EQ(abertos, ++esperados);
        janela->hide();
    }
}

} // namespace
