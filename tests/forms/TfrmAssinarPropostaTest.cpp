/*
 * Tests the signing of a proposal from the main window's sign dialog and from the report preview's
 * save. JanelaDeAssinatura adds a certificate fixture (A1 files from AssinaturaFixture or a token
 * from TokenFixture) to a saved, fully priced proposal opened in TfrmProposta. NoDialogo clicks
 * the window's sign button and runs a test's actions inside TfrmAssinarProposta. Expected message
 * boxes are queued in order with ScriptedInteraction before the action, and results are checked by
 * verifying the written PDF and the .p7s file beside the bid file. TfrmPrintPreviewAssinaturaTest
 * opens the example proposal in a TfrmPrintPreview and drives its save-as path with a certificate
 * dialog.
 */
#include "FormsTestSupport.h"
#include "assinatura/TokenFixture.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "AssinaturaDaProposta.h"
#include "AssinaturaDoArquivo.h"
#include "Cp1252.h"
#include "Errors.h"
#include "AssinaturaPdf.h"
#include "TAssinaturaCms.h"
#include "TDataSetModel.h"
#include "TEscolhaCertificado.h"
#include "TfrmAssinarProposta.h"
#include "TfrmCertificado.h"
#include "TfrmDetalheProduto.h"
#include "TfrmPrintPreview.h"
#include "TfrmProposta.h"
#include "TRegistroExportadores.h"
#include "TrelPropos.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

const QString kExemplo = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");

// Returns an empty array when the file cannot be opened, so a file that is missing compares as
// empty.
QByteArray Ler(const QString& arquivo)
{
    QFile entrada(arquivo);
    return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
}

// Formats dates in local time as dd/MM/yyyy, the form the presentation box is expected to use.
QString Data(const QDateTime& momento)
{
    return momento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// The supplier CNPJ in formatted form; verified signatures report it as the bare digits
// 11222333000181.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

// The box that shows the certificate's data before signing.
QString Apresentacao(const TDadosCertificado& dados, const QString& cnpj = kCnpj)
{
    return QStringLiteral("Titular: EMPRESA DE TESTE LTDA\nCNPJ: %1\nResponsável: FULANO DE TAL\nEmissor: %2\n"
                          "Validade: de %3 a %4\n\nAssinar com este certificado?")
        .arg(cnpj, dados.emissor, Data(dados.validoDe), Data(dados.validoAte));
}

// The main window over a saved proposal whose supplier is the test
// certificates' company.
template <class Base>
class JanelaDeAssinatura : public Base {
protected:
    // When the base fixture skipped or failed, it returns before any file or form is made.
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        // Every item priced and the supplier complete: it saves without a question.
        QStringList linhas = LinhasCompletas();
        for (QString& linha : linhas)
            linha.replace(QStringLiteral("|UN||0,00|0,45|"), QStringLiteral("|UN||0,45||"));
        // Written with CRLF line ends, a final CRLF and CP-1252 encoding before being opened as
        // the proposal.
        const QString texto = linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        ovl_ = this->Gravar("proposta.ovl", Cp1252::Encode(texto));
        // The forms are built and the globals set before the file is opened, and the assert
        // requires the proposal to be loaded.
        frm_ = std::make_unique<TfrmProposta>();
        detalhe_ = std::make_unique<TfrmDetalheProduto>(frm_->proposta.mdProdutos);
        frmProposta = frm_.get();
        frmDetalheProduto = detalhe_.get();
        frm_->AbrirArquivo(ovl_);
        ASSERT_TRUE(frm_->proposta.Carregada());
    }

    // detalhe_ goes first, since it was built over frm_'s product table; the globals are then
    // cleared.
    void TearDown() override
    {
        detalhe_.reset();
        frm_.reset();
        frmDetalheProduto = nullptr;
        frmProposta = nullptr;
    }

    TfrmProposta& frm() { return *frm_; }
    // The PDF path the dialog proposes, named after the bid file and in its folder.
    QString Pdf() const { return this->Caminho("proposta.pdf"); }
    // The signature of the bid file is written beside it under the same name plus .p7s.
    QString P7s() const { return ovl_ + QStringLiteral(".p7s"); }

    // The window's command opens the dialog; `agir` works in it as the user
    // does. The dialog is closed afterwards if it is still open.
    void NoDialogo(const std::function<void(TfrmAssinarProposta&)>& agir)
    {
        QuandoAbrir<TfrmAssinarProposta> dialogo([agir](TfrmAssinarProposta& janela) {
            QApplication::setActiveWindow(&janela);
            agir(janela);
            if (janela.isVisible())
                janela.reject();
        });
        frm().btnAssinar->click();
        EXPECT_TRUE(dialogo.Esperar());
    }

    // The A1 file typed, the password too, and "Assinar" clicked.
    static void AssinarCom(TfrmAssinarProposta& janela, const QString& a1, const QString& senha)
    {
        janela.certificado->rbArquivo->setChecked(true);
        janela.certificado->edtArquivo->setText(a1);
        janela.certificado->edtSenha->setText(senha);
        janela.btnAssinar->click();
    }

    // Opens the A1 file through the fixture to read the data its presentation shows.
    QString Apresentacao(const QString& a1, const QString& cnpj = kCnpj)
    {
        return ::Apresentacao(this->Abrir(a1)->Dados(), cnpj);
    }

    // Expected final box: the heading then each written path on its own line, in the order given.
    static QString Gravados(const QStringList& arquivos)
    {
        return QStringLiteral("Proposta assinada. Arquivos gravados:\n") + arquivos.join(u'\n');
    }

    // Neither the proposed PDF nor the .p7s exists, so an aborted signing wrote nothing at the
    // default places.
    void NadaGravado()
    {
        EXPECT_FALSE(QFile::exists(Pdf()));
        EXPECT_FALSE(QFile::exists(P7s()));
    }

    QString ovl_;

private:
    std::unique_ptr<TfrmProposta> frm_;
    std::unique_ptr<TfrmDetalheProduto> detalhe_;
};

using TfrmAssinarPropostaTest = JanelaDeAssinatura<AssinaturaFixture>;

TEST_F(TfrmAssinarPropostaTest, SignsThePdfAndTheBidFileWithAnA1FileTypedInAsAUserDoes)
{
    const QString a1 = A1();
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(a1), mrYes)
        .Expect(MessageKind::Informacao, Gravados({Pdf(), P7s()}));
    NoDialogo([&](TfrmAssinarProposta& janela) {
        EXPECT_EQ(janela.edtPdf->text(), Pdf()) << "beside the bid file, with its name";
        EXPECT_TRUE(janela.cbPdf->isChecked());
        EXPECT_TRUE(janela.cbArquivo->isChecked());
        EXPECT_EQ(janela.certificado->edtSenha->echoMode(), QLineEdit::Password);
        // Nothing remembered yet: the file's box first.
        QLineEdit* arquivo = janela.certificado->edtArquivo;
        ASSERT_EQ(janela.focusWidget(), arquivo);
        QTest::keyClicks(arquivo, a1);
        // Tabs from the file box to the password, at most 8 times, so the test holds whatever the
        // tab stops in between.
        for (int i = 0; i < 8 && janela.focusWidget() != janela.certificado->edtSenha; ++i)
            QTest::keyClick(janela.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(janela.focusWidget(), janela.certificado->edtSenha);
        QTest::keyClicks(janela.certificado->edtSenha, QStringLiteral("segredo"));
        // Return in the password box signs, since the confirmation and success boxes are answered
        // by the script.
        QTest::keyClick(janela.certificado->edtSenha, Qt::Key_Return);
        EXPECT_FALSE(janela.isVisible()) << "closed once signed";
        // The password box is emptied after signing.
        EXPECT_TRUE(janela.certificado->edtSenha->text().isEmpty());
    });

    // The PDF's embedded signature must be intact and name the supplier's CNPJ; the bid file is
    // checked both by the program's own check and by OpenSSL.
    const TVerificacaoCms pdf = VerificarPdf(Ler(Pdf()));
    EXPECT_TRUE(pdf.intacta) << pdf.problema.toStdString();
    EXPECT_EQ(pdf.signatario.cnpj, QStringLiteral("11222333000181"));
    EXPECT_TRUE(VerificarArquivo(ovl_).intacta);
    EXPECT_EQ(VerificarComOpenssl(ovl_, P7s()), 0);
}

TEST_F(TfrmAssinarPropostaTest, OnlyWhatIsChosenIsSignedAndThePdfGoesWhereItIsTold)
{
    const QString a1 = A1();
    const QString outro = Caminho("outro.pdf");
    ScriptedInteraction script;
    // Three attempts in order: nothing chosen gives the first box; PDF chosen with a blank A1 path
    // gives the second; the third signs only the PDF, at the path typed.
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("Escolha o que assinar: o PDF da proposta, o arquivo da proposta ou ambos."))
        .Expect(MessageKind::Informacao, QStringLiteral("Escolha o arquivo do certificado A1."))
        .Expect(MessageKind::Confirmacao, Apresentacao(a1), mrYes)
        .Expect(MessageKind::Informacao, Gravados({outro}));
    NoDialogo([&](TfrmAssinarProposta& janela) {
        janela.cbPdf->setChecked(false);
        janela.cbArquivo->setChecked(false);
        EXPECT_FALSE(janela.edtPdf->isEnabled());
        AssinarCom(janela, a1, QStringLiteral("segredo"));
        EXPECT_TRUE(janela.isVisible());
        janela.cbPdf->setChecked(true);
        // A path of spaces counts as no file chosen.
        AssinarCom(janela, QStringLiteral("  "), QStringLiteral("segredo"));
        EXPECT_TRUE(janela.isVisible());
        janela.cbSomenteItensCotados->setChecked(true);
        janela.edtPdf->setText(outro);
        AssinarCom(janela, a1, QStringLiteral("segredo"));
    });
    EXPECT_TRUE(VerificarPdf(Ler(outro)).intacta);
    // Only the typed path was written, neither the proposed PDF nor the .p7s.
    NadaGravado();
}

// A file already at a chosen name is replaced only when the user says so.
// The proposed PDF's name, which he did not give, is never followed
// through a link: the link itself is replaced.
TEST_F(TfrmAssinarPropostaTest, AnExistingSignedFileIsAskedAboutAndALinkAtTheProposedNameIsNotFollowed)
{
    const QString a1 = A1();
    const QString doUsuario = Gravar("do-usuario.txt", "do usuário");
    // The proposed PDF name is a symbolic link to a user's file, and an older .p7s already exists.
    ASSERT_TRUE(QFile::link(doUsuario, Pdf()));
    Gravar("proposta.ovl.p7s", "anterior");
    const auto pergunta = [](const QString& arquivo) {
        return QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(arquivo);
    };
    ScriptedInteraction script;
    // First attempt: No to the PDF ends it. Second: Yes to the PDF, No to the .p7s ends it before
    // writing. Third: Yes to both, then the presentation and the success box.
    script.Expect(MessageKind::Confirmacao, pergunta(Pdf()), mrNo)
        .Expect(MessageKind::Confirmacao, pergunta(Pdf()), mrYes)
        .Expect(MessageKind::Confirmacao, pergunta(P7s()), mrNo)
        .Expect(MessageKind::Confirmacao, pergunta(Pdf()), mrYes)
        .Expect(MessageKind::Confirmacao, pergunta(P7s()), mrYes)
        .Expect(MessageKind::Confirmacao, Apresentacao(a1), mrYes)
        .Expect(MessageKind::Informacao, Gravados({Pdf(), P7s()}));
    NoDialogo([&](TfrmAssinarProposta& janela) {
        for (int vez = 0; vez < 2; ++vez) {
            AssinarCom(janela, a1, QStringLiteral("segredo"));
            EXPECT_TRUE(janela.isVisible());
            // After either aborted attempt the link and the old .p7s are still as they were.
            EXPECT_TRUE(QFileInfo(Pdf()).isSymLink());
            EXPECT_EQ(Ler(P7s()), QByteArray("anterior"));
        }
        AssinarCom(janela, a1, QStringLiteral("segredo"));
        EXPECT_FALSE(janela.isVisible());
    });
    // The link was replaced by a signed PDF, and the file it pointed to keeps its content.
    EXPECT_FALSE(QFileInfo(Pdf()).isSymLink());
    EXPECT_TRUE(VerificarPdf(Ler(Pdf())).intacta);
    EXPECT_TRUE(VerificarArquivo(ovl_).intacta);
    EXPECT_EQ(Ler(doUsuario), QByteArray("do usuário"));
}

TEST_F(TfrmAssinarPropostaTest, AWrongPasswordIsOneBoxAndWritesNothing)
{
    const QString a1 = A1();
    ScriptedInteraction script;
    // ErroAoAbrir gives the text shown when the A1 file is opened with that password.
    script.Expect(MessageKind::Informacao, ErroAoAbrir(a1, "errada"));
    NoDialogo([&](TfrmAssinarProposta& janela) {
        AssinarCom(janela, a1, QStringLiteral("errada"));
        EXPECT_TRUE(janela.isVisible()) << "the user may try again";
        // The wrong password is cleared so it can be typed again.
        EXPECT_TRUE(janela.certificado->edtSenha->text().isEmpty());
    });
    NadaGravado();
}

TEST_F(TfrmAssinarPropostaTest, APdfThatCannotBeWrittenIsOneBoxAndTheBidFileIsNotSignedEither)
{
    const QString a1 = A1();
    // A folder that cannot be made: a file has its name.
    const QString pdf = ovl_ + QStringLiteral("/proposta.pdf");
    QString erro;
    try {
        // Running the export directly gives the exact message the dialog is expected to show in
        // its box.
        ExportarPropostaAssinada(frm().proposta, pdf, TvoGravacaoSegura::Nome::DoUsuario, *Abrir(a1), false);
    } catch (const Exception& e) {
        erro = e.Message();
    }
    ASSERT_FALSE(erro.isEmpty());
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(a1), mrYes).Expect(MessageKind::Informacao, erro);
    NoDialogo([&](TfrmAssinarProposta& janela) {
        janela.edtPdf->setText(pdf);
        AssinarCom(janela, a1, QStringLiteral("segredo"));
        EXPECT_TRUE(janela.isVisible());
    });
    // The PDF failed first, and the .p7s was not written either.
    NadaGravado();
}

TEST_F(TfrmAssinarPropostaTest, ACertificateThatCannotSignIsRefusedWithItsReason)
{
    struct Caso {
        const char* nome;
        int desde;
        int ate;
        const char* uso;
        const char* motivo;
    };
    // desde and ate move the validity window relative to now, and uso sets the key usage: expired,
    // not yet valid, and without digital signature.
    const Caso casos[] = {
        {"expired", -30, -1, "critical,digitalSignature,nonRepudiation", "O certificado venceu em"},
        {"not yet valid", 2, 30, "critical,digitalSignature,nonRepudiation", "O certificado só vale a partir de"},
        {"not for signing", -1, 30, "critical,keyEncipherment", "O certificado não serve para assinar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        AcDeTeste::Emissao emissao;
        emissao.desde = c.desde;
        emissao.ate = c.ate;
        emissao.usoDaChave = QString::fromLatin1(c.uso);
        const QString a1 = A1(emissao);
        // Impedimento at the current moment gives the reason; only its start is fixed here, the
        // full text then being expected in the box.
        const QString motivo = Abrir(a1)->Dados().Impedimento(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        ScriptedInteraction script;
        script.Expect(MessageKind::Informacao, motivo);
        NoDialogo([&](TfrmAssinarProposta& janela) { AssinarCom(janela, a1, QStringLiteral("segredo")); });
        NadaGravado();
    }
}

TEST_F(TfrmAssinarPropostaTest, ACertificateOfAnotherCompanyIsAskedAboutAndNoWritesNothing)
{
    AcDeTeste::Emissao emissao;
    // Holder and CNPJ of another company, so a second question about the mismatch follows the
    // presentation.
    emissao.titular = QStringLiteral("EMPRESA DE TESTE LTDA:99888777000166");
    emissao.cnpj = QStringLiteral("99888777000166");
    const QString a1 = A1(emissao);
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(a1, QStringLiteral("99.888.777/0001-66")), mrYes)
        .Expect(MessageKind::Confirmacao,
                QStringLiteral("O certificado é de CNPJ 99.888.777/0001-66, e a proposta é do fornecedor CNPJ "
                               "11.222.333/0001-81. Assinar mesmo assim?"),
                mrNo);
    NoDialogo([&](TfrmAssinarProposta& janela) {
        AssinarCom(janela, a1, QStringLiteral("segredo"));
        // Answering No leaves the dialog open and writes nothing.
        EXPECT_TRUE(janela.isVisible());
    });
    NadaGravado();
}

TEST_F(TfrmAssinarPropostaTest, DecliningTheCertificatesDataWritesNothing)
{
    const QString a1 = A1();
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(a1), mrNo);
    NoDialogo([&](TfrmAssinarProposta& janela) { AssinarCom(janela, a1, QStringLiteral("segredo")); });
    NadaGravado();
}

TEST_F(TfrmAssinarPropostaTest, TheCommandWaitsForTheProposalToBeSaved)
{
    ScriptedInteraction script;
    EXPECT_TRUE(frm().btnAssinar->isEnabled());
    frm().pgProposta->setCurrentWidget(frm().tsProduto);
    // Column 5 of the product grid is edited, which leaves the proposal changed and enables the
    // save.
    const QModelIndex marca = frm().grdProdutoModel().index(0, 5);
    ASSERT_TRUE(frm().grdProdutoModel().setData(marca, QStringLiteral("Outra Marca")));
    ASSERT_TRUE(frm().btnGravar->isEnabled());
    // While the proposal has unsaved changes the sign command is disabled and its tooltip says
    // why.
    EXPECT_FALSE(frm().btnAssinar->isEnabled());
    EXPECT_EQ(frm().btnAssinar->toolTip(), QStringLiteral("Salve as alterações antes de assinar a proposta."));
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em %1 !!!").arg(ovl_));
    frm().btnGravar->click();
    // After saving, the proposal reports no changes and signing is enabled again.
    ASSERT_FALSE(frm().proposta.Alterada());
    EXPECT_TRUE(frm().btnAssinar->isEnabled());

    // A window without a proposal has nothing to sign.
    TfrmProposta vazia;
    EXPECT_FALSE(vazia.btnAssinar->isEnabled());
    EXPECT_EQ(vazia.btnAssinar->text(), QStringLiteral("&Assinar proposta..."));
}

TEST_F(TfrmAssinarPropostaTest, TheCertificateChosenIsRememberedButNeverThePassword)
{
    const QString a1 = A1();
    {
        ScriptedInteraction script;
        script.Expect(MessageKind::Confirmacao, Apresentacao(a1), mrNo);
        // The presentation is declined here, yet the next opening still finds the certificate
        // chosen.
        NoDialogo([&](TfrmAssinarProposta& janela) { AssinarCom(janela, a1, QStringLiteral("segredo")); });
    }
    NoDialogo([&](TfrmAssinarProposta& janela) {
        EXPECT_TRUE(janela.certificado->rbArquivo->isChecked());
        EXPECT_EQ(janela.certificado->edtArquivo->text(), a1);
        EXPECT_TRUE(janela.certificado->edtSenha->text().isEmpty());
        // With the file remembered, focus starts in the password box.
        EXPECT_EQ(janela.focusWidget(), janela.certificado->edtSenha) << "only the password is left to type";
    });
    // Reads every key of the application settings and checks that none holds the password text.
    const QSettings configuracao;
    for (const QString& chave : configuracao.allKeys())
        EXPECT_FALSE(configuracao.value(chave).toString().contains(QStringLiteral("segredo"))) << chave.toStdString();
}

TEST_F(TfrmAssinarPropostaTest, AWrongPasswordShowsARealBoxClosedByTheKeyboard)
{
    const QString a1 = A1();
    const QString erro = ErroAoAbrir(a1, "errada");
    // Real boxes are shown and counted; each is answered with Return.
    CaixasReais caixas([&](QMessageBox& box) {
        EXPECT_EQ(box.text(), erro);
        ResponderPeloTeclado(box, Qt::Key_Return, Qt::NoModifier);
    });
    NoDialogo([&](TfrmAssinarProposta& janela) {
        // Only the path is set, without choosing the file mode, and focus is put in the password
        // box explicitly.
        janela.certificado->edtArquivo->setText(a1);
        QLineEdit* senha = janela.certificado->edtSenha;
        senha->setFocus();
        QTest::keyClicks(senha, QStringLiteral("errada"));
        QTest::keyClick(senha, Qt::Key_Return);
        EXPECT_TRUE(janela.isVisible());
    });
    // The wrong password was shown in exactly one box.
    EXPECT_EQ(caixas.Vistas(), 1);
    NadaGravado();
}

using TfrmAssinarPropostaTokenTest = JanelaDeAssinatura<TokenFixture>;

TEST_F(TfrmAssinarPropostaTokenTest, SignsWithTheTokensCertificateAndRemembersIt)
{
    QString apresentacao;
    // The expected presentation comes from the certificate found on the fixture's token among all
    // tokens listed.
    for (const TCertificadoNoToken& certificado : CertificadosNosTokens())
        if (certificado.token == kToken)
            apresentacao = ::Apresentacao(certificado.dados);
    ASSERT_FALSE(apresentacao.isEmpty());
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, apresentacao, mrYes).Expect(MessageKind::Informacao, Gravados({P7s()}));
    NoDialogo([&](TfrmAssinarProposta& janela) {
        TEscolhaCertificado& certificado = *janela.certificado;
        certificado.rbToken->click();
        // The combo entry is found by the token's name and must start with the holder and the
        // formatted CNPJ.
        const int indice = certificado.cbToken->findText(kToken, Qt::MatchContains);
        ASSERT_GE(indice, 0);
        EXPECT_TRUE(certificado.cbToken->itemText(indice).startsWith(
            QStringLiteral("EMPRESA DE TESTE LTDA (CNPJ 11.222.333/0001-81)")));
        certificado.cbToken->setCurrentIndex(indice);
        // Unchecking the PDF signs only the bid file, so only the .p7s is written.
        janela.cbPdf->setChecked(false);
        certificado.edtSenha->setText(QString::fromLatin1(kPin));
        janela.btnAssinar->click();
    });
    EXPECT_EQ(VerificarComOpenssl(ovl_, P7s()), 0);
    EXPECT_FALSE(QFile::exists(Pdf()));

    // The next opening remembers the token mode and the chosen token.
    NoDialogo([&](TfrmAssinarProposta& janela) {
        EXPECT_TRUE(janela.certificado->rbToken->isChecked());
        EXPECT_TRUE(janela.certificado->cbToken->currentText().contains(kToken));
    });
}

// The preview of the example proposal, run to its end.
class TfrmPrintPreviewAssinaturaTest : public AssinaturaFixture {
protected:
    void SetUp() override
    {
        // The example is copied to the fixture folder, so anything written goes there and not
        // beside the example.
        const QString ovl = Caminho("proposta.ovl");
        ASSERT_TRUE(QFile::copy(kExemplo, ovl));
        ASSERT_TRUE(proposta.LerArquivoProposta(ovl));
        proposta.previewSalvarComo = true;
        relatorio = std::make_unique<TrelPropos>(proposta);
        previa = std::make_unique<TfrmPrintPreview>(*relatorio);
        previa->show();
        // Processes events up to 1000 times until the preview has stopped producing and has pages.
        for (int i = 0; i < 1000 && (previa->Produzindo() || previa->Paginas().empty()); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(previa->Paginas().empty());
    }

    // The filter of a format in the save dialog, from 1.
    static int Filtro(const char* extensao)
    {
        // The filter numbered 1 comes before the registered formats, so the format at index i is
        // filter i+2: the first format is 2. A missing format fails the test and returns 1.
        const auto& formatos = ExportadoresRegistrados();
        for (size_t i = 0; i < formatos.size(); ++i)
            if (formatos[i].extensao == QLatin1String(extensao))
                return static_cast<int>(i) + 2;
        ADD_FAILURE() << extensao;
        return 1;
    }

    // The certificate's dialog answered with the A1 file and its password.
    static void Certificado(TfrmCertificado& dialogo, const QString& a1)
    {
        // The file mode is not chosen here; the path and password are filled and Assinar is
        // clicked, and a dialog left open is rejected.
        dialogo.certificado->edtArquivo->setText(a1);
        dialogo.certificado->edtSenha->setText(QStringLiteral("segredo"));
        dialogo.btnAssinar->click();
        if (dialogo.isVisible())
            dialogo.reject();
    }

    TProposta proposta;
    std::unique_ptr<TrelPropos> relatorio;
    std::unique_ptr<TfrmPrintPreview> previa;
};

TEST_F(TfrmPrintPreviewAssinaturaTest, SavesASignedPdfWithTheMarkUnderTheSignatureLine)
{
    const QString a1 = A1();
    const QString pdf = Caminho("relatorio.pdf");
    // The preview's file choice is replaced, so no file dialog opens: the report goes to pdf with
    // the PDF filter.
    previa->EscolherArquivo = [&](const TPedidoArquivo&) {
        return std::optional(TArquivoEscolhido{pdf, Filtro("PDF"), true});
    };
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(Abrir(a1)->Dados()), mrYes);
    QuandoAbrir<TfrmCertificado> dialogo([&](TfrmCertificado& janela) { Certificado(janela, a1); });
    previa->SaveAs->trigger();
    EXPECT_TRUE(dialogo.Esperar());
    const TVerificacaoCms assinatura = VerificarPdf(Ler(pdf));
    EXPECT_TRUE(assinatura.intacta) << assinatura.problema.toStdString();
    EXPECT_EQ(assinatura.signatario.cnpj, QStringLiteral("11222333000181"));
}

TEST_F(TfrmPrintPreviewAssinaturaTest, OnlyAPdfIsSigned)
{
    // Two refusals: a .CSV name with the CSV filter, then a .csv name with the PDF filter.
    const char* const nomes[] = {"relatorio.CSV", "relatorio.csv"};
    const int filtros[] = {Filtro("CSV"), Filtro("PDF")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(nomes[i]);
        const QString arquivo = Caminho(nomes[i]);
        previa->EscolherArquivo = [&](const TPedidoArquivo&) {
            return std::optional(TArquivoEscolhido{arquivo, filtros[i], true});
        };
        try {
            // SaveAsClick is expected to throw; if it returns, the test records a failure.
            previa->SaveAsClick();
            ADD_FAILURE() << "saved";
        } catch (const Exception& erro) {
            EXPECT_EQ(erro.Message(), QStringLiteral("Somente o PDF pode ser assinado digitalmente."));
        }
        // A refused save writes no file.
        EXPECT_FALSE(QFile::exists(arquivo));
    }
}

TEST_F(TfrmPrintPreviewAssinaturaTest, TheSaveDialogOffersSigningForAPdf)
{
    const QString a1 = A1();
    const QString pdf = Caminho("pelo dialogo.pdf");
    ScriptedInteraction script;
    script.Expect(MessageKind::Confirmacao, Apresentacao(Abrir(a1)->Dados()), mrYes);
    // The dialog's controls are found by object name; if any is missing the test fails and the
    // dialog is rejected.
    QuandoAbrir<QFileDialog> salvar([&](QFileDialog& dialogo) {
        auto* assinar = dialogo.findChild<QCheckBox*>(QStringLiteral("cbAssinar"));
        auto* formatos = dialogo.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!assinar || !formatos || !nome) {
            ADD_FAILURE() << "the dialog's controls";
            dialogo.reject();
            return;
        }
        EXPECT_EQ(assinar->text(), QStringLiteral("Assinar digitalmente"));
        EXPECT_FALSE(assinar->isEnabled()) << "the saved report is not a PDF";
        // The PDF chosen with the keyboard, from the format before it.
        formatos->setCurrentIndex(Filtro("PDF") - 2);
        QTest::keyClick(formatos, Qt::Key_Down);
        ASSERT_EQ(dialogo.selectedNameFilter(), formatos->itemText(Filtro("PDF") - 1));
        EXPECT_TRUE(assinar->isEnabled());
        // Checking the box asks for signing, and the certificate dialog then opens after the file
        // dialog closes.
        assinar->click();
        nome->setText(pdf);
        static_cast<QDialog&>(dialogo).accept();
    });
    QuandoAbrir<TfrmCertificado> certificado([&](TfrmCertificado& janela) { Certificado(janela, a1); });
    previa->SaveAs->trigger();
    EXPECT_TRUE(salvar.Esperar());
    EXPECT_TRUE(certificado.Esperar());
    EXPECT_TRUE(VerificarPdf(Ler(pdf)).intacta);
}

TEST_F(TfrmPrintPreviewAssinaturaTest, ACertificateOfAnotherCompanyIsAskedAboutAndNoWritesNothing)
{
    AcDeTeste::Emissao emissao;
    emissao.cnpj = QStringLiteral("99888777000166");
    const QString a1 = A1(emissao);
    const QString pdf = Caminho("relatorio.pdf");
    previa->EscolherArquivo = [&](const TPedidoArquivo&) {
        return std::optional(TArquivoEscolhido{pdf, Filtro("PDF"), true});
    };
    ScriptedInteraction script;
    const QString outroCnpj = QStringLiteral("99.888.777/0001-66");
    script.Expect(MessageKind::Confirmacao, Apresentacao(Abrir(a1)->Dados(), outroCnpj), mrYes)
        .Expect(MessageKind::Confirmacao,
                QStringLiteral("O certificado é de CNPJ 99.888.777/0001-66, e a proposta é do fornecedor CNPJ "
                               "11.222.333/0001-81. Assinar mesmo assim?"),
                mrNo);
    QuandoAbrir<TfrmCertificado> dialogo([&](TfrmCertificado& janela) { Certificado(janela, a1); });
    previa->SaveAs->trigger();
    EXPECT_TRUE(dialogo.Esperar());
    // Declining the mismatch stops the save, so no PDF is written.
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
