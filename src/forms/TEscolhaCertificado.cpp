/*
 * A widget that lets the user pick an A1 certificate file or a certificate on a token, types the
 * password or PIN, and turns the choice into an opened TCredencial. The constructor lays out the
 * controls and calls Restaurar, which reads the last choice from QSettings. MostrarOrigem enables
 * the controls of the chosen source and lists the tokens lazily through Atualizar. Credencial
 * clears the password box and opens the credential, saving the choice through Lembrar. It then
 * shows the certificate's data and the optional question, returning null on any refusal. tokens_
 * and cbToken stay parallel: item i of the combo is tokens_[i].
 */
#include "TEscolhaCertificado.h"

#include "Errors.h"
#include "ExecutarDialogo.h"
#include "FormatarCpfCnpj.h"
#include "Messages.h"
#include "TCredencial.h"
#include "TSenha.h"
#include "TTokens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

namespace {

// Settings keys. Any stored origin other than kOrigemToken is restored as the file source (306).
const QString kChaveOrigem = QStringLiteral("assinatura/origem");
const QString kChaveArquivo = QStringLiteral("assinatura/arquivo");
const QString kChaveToken = QStringLiteral("assinatura/token");
const QString kOrigemToken = QStringLiteral("token");
const QString kOrigemArquivo = QStringLiteral("arquivo");

// A token's certificate by its token and id, which stay when it is listed again.
QString Identificacao(const TCertificadoNoToken& certificado)
{
    // The token name, a slash, and the id bytes in lowercase hex. Token "Cartao" with id bytes
    // 0x01 0xAB gives "Cartao/01ab".
    return certificado.token + u'/' + QString::fromLatin1(certificado.id.toHex());
}

QString Data(const QDateTime& momento)
{
    // Converted to local time first, then shown as day/month/year.
    return momento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// What the user checks before signing with the certificate.
QString Apresentacao(const TDadosCertificado& dados)
{
    // The CNPJ and Responsável lines are left out when empty. The lines are joined by newlines,
    // and the question comes after a blank line.
    QStringList linhas{QStringLiteral("Titular: %1").arg(dados.titular)};
    if (!dados.cnpj.isEmpty())
        linhas.append(QStringLiteral("CNPJ: %1").arg(Formatar_CPF_CNPJ(dados.cnpj)));
    if (!dados.responsavel.isEmpty())
        linhas.append(QStringLiteral("Responsável: %1").arg(dados.responsavel));
    linhas.append(QStringLiteral("Emissor: %1").arg(dados.emissor));
    linhas.append(QStringLiteral("Validade: de %1 a %2").arg(Data(dados.validoDe), Data(dados.validoAte)));
    return linhas.join(u'\n') + QStringLiteral("\n\nAssinar com este certificado?");
}

} // namespace

TEscolhaCertificado::TEscolhaCertificado(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EscolhaCertificado"));
    rbArquivo = new QRadioButton(QStringLiteral("Arquivo A&1 (.pfx, .p12)"));
    rbArquivo->setObjectName(QStringLiteral("rbArquivo"));
    edtArquivo = new QLineEdit;
    edtArquivo->setObjectName(QStringLiteral("edtArquivoCertificado"));
    btnProcurar = new QPushButton(QStringLiteral("&Procurar..."));
    btnProcurar->setObjectName(QStringLiteral("btnProcurarCertificado"));
    rbToken = new QRadioButton(QStringLiteral("Certificado em &token ou cartão (A3)"));
    rbToken->setObjectName(QStringLiteral("rbToken"));
    cbToken = new QComboBox;
    cbToken->setObjectName(QStringLiteral("cbToken"));
    cbToken->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbToken->setMinimumContentsLength(30);
    btnAtualizar = new QPushButton(QStringLiteral("A&tualizar"));
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    auto* lblSenha = new QLabel(QStringLiteral("&Senha ou PIN"));
    edtSenha = new QLineEdit;
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    lblSenha->setBuddy(edtSenha);
    // The group is exclusive, so checking one radio button unchecks the other.
    auto* origem = new QButtonGroup(this);
    origem->addButton(rbArquivo);
    origem->addButton(rbToken);

    odCertificado = new QFileDialog(this, QStringLiteral("Certificado A1"));
    odCertificado->setObjectName(QStringLiteral("odCertificado"));
    odCertificado->setFileMode(QFileDialog::ExistingFile);
    odCertificado->setNameFilter(QStringLiteral("Certificados A1 (*.pfx *.p12);;Todos (*)"));

    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(rbArquivo, 0, 0, 1, 2);
    grade->addWidget(edtArquivo, 1, 0);
    grade->addWidget(btnProcurar, 1, 1);
    grade->addWidget(rbToken, 2, 0, 1, 2);
    grade->addWidget(cbToken, 3, 0);
    grade->addWidget(btnAtualizar, 3, 1);
    grade->addWidget(lblSenha, 4, 0, 1, 2);
    grade->addWidget(edtSenha, 5, 0);
    grade->setColumnStretch(0, 1);

    // Because the group is exclusive, rbArquivo's toggled fires on every switch of the source in
    // either direction.
    connect(rbArquivo, &QRadioButton::toggled, this, &TEscolhaCertificado::MostrarOrigem);
    connect(btnProcurar, &QPushButton::clicked, this, &TEscolhaCertificado::Procurar);
    connect(btnAtualizar, &QPushButton::clicked, this, &TEscolhaCertificado::Atualizar);
    // Called after the connections, so checking a button inside Restaurar already updates the
    // controls.
    Restaurar();
}

TEscolhaCertificado::~TEscolhaCertificado() = default;

void TEscolhaCertificado::Restaurar()
{
    // Missing keys read as empty strings, so the first run starts on the file source with an empty
    // path.
    const QSettings configuracao;
    edtArquivo->setText(configuracao.value(kChaveArquivo).toString());
    // Kept so that Atualizar selects the same certificate when the tokens are listed.
    tokenLembrado_ = configuracao.value(kChaveToken).toString();
    const bool token = configuracao.value(kChaveOrigem).toString() == kOrigemToken;
    (token ? rbToken : rbArquivo)->setChecked(true);
    // Checking rbToken while nothing is checked emits no toggled on rbArquivo, so MostrarOrigem is
    // called here explicitly.
    MostrarOrigem();
}

void TEscolhaCertificado::Lembrar() const
{
    // Only the active source's value is written; the other source's value stays as it was. The
    // password is never stored.
    QSettings configuracao;
    const bool token = rbToken->isChecked();
    configuracao.setValue(kChaveOrigem, token ? kOrigemToken : kOrigemArquivo);
    if (token)
        configuracao.setValue(kChaveToken, tokenLembrado_);
    else
        configuracao.setValue(kChaveArquivo, QFileInfo(edtArquivo->text().trimmed()).absoluteFilePath());
}

void TEscolhaCertificado::MostrarOrigem()
{
    const bool arquivo = rbArquivo->isChecked();
    edtArquivo->setEnabled(arquivo);
    btnProcurar->setEnabled(arquivo);
    cbToken->setEnabled(!arquivo);
    btnAtualizar->setEnabled(!arquivo);
    // Tokens are listed only once the user chooses one: listing them loads
    // every PKCS#11 module of the system.
    if (!arquivo && tokens_.empty())
        Atualizar();
}

void TEscolhaCertificado::Atualizar()
{
    // The current choice is saved before relisting so it is selected again afterwards. The index
    // is valid in tokens_ because the combo is filled only from tokens_.
    if (cbToken->currentIndex() >= 0)
        tokenLembrado_ = Identificacao(tokens_[static_cast<size_t>(cbToken->currentIndex())]);
    tokens_ = CertificadosNosTokens();
    // After clearing, the combo selects the first item added on its own. When the remembered
    // certificate is absent, that first certificate stays chosen.
    cbToken->clear();
    for (const TCertificadoNoToken& certificado : tokens_) {
        const QString cnpj = certificado.dados.cnpj.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (CNPJ %1)").arg(Formatar_CPF_CNPJ(certificado.dados.cnpj));
        // For example "Titular (CNPJ formatted) — token name"; the CNPJ part is empty when the
        // certificate has none.
        cbToken->addItem(QStringLiteral("%1%2 — %3").arg(certificado.dados.titular, cnpj, certificado.token));
        if (Identificacao(certificado) == tokenLembrado_)
            cbToken->setCurrentIndex(cbToken->count() - 1);
    }
    // With no items the combo has no current index, so this text is what shows.
    if (tokens_.empty())
        cbToken->setPlaceholderText(QStringLiteral("Nenhum token com certificado encontrado"));
}

void TEscolhaCertificado::Procurar()
{
    const QFileInfo atual(edtArquivo->text().trimmed());
    // With an empty field the dialog keeps whatever folder it last had.
    if (!edtArquivo->text().trimmed().isEmpty())
        odCertificado->setDirectory(atual.absolutePath());
    if (ExecutarDialogo(*odCertificado) == QDialog::Accepted && !odCertificado->selectedFiles().isEmpty())
        edtArquivo->setText(QDir::toNativeSeparators(odCertificado->selectedFiles().constFirst()));
}

std::unique_ptr<TCredencial> TEscolhaCertificado::Credencial(const Pergunta& pergunta)
{
    // The password leaves the box whatever happens next.
    QString texto = edtSenha->text();
    edtSenha->clear();
    const TSenha senha(texto);
    std::unique_ptr<TCredencial> credencial;
    if (rbArquivo->isChecked()) {
        const QString arquivo = edtArquivo->text().trimmed();
        // This is thrown before Lembrar, so an empty path is never saved.
        if (arquivo.isEmpty())
            throw Exception(QStringLiteral("Escolha o arquivo do certificado A1."));
        // The choice is saved before opening, so it is remembered even when the password is wrong.
        Lembrar();
        credencial = TCredencial::DoArquivoA1(arquivo, senha);
    } else {
        const int escolhido = cbToken->currentIndex();
        if (escolhido < 0)
            throw Exception(QStringLiteral("Escolha um certificado de um token."));
        // The chosen certificate becomes the remembered one, which Lembrar then writes.
        tokenLembrado_ = Identificacao(tokens_[static_cast<size_t>(escolhido)]);
        Lembrar();
        credencial = TCredencial::DoToken(tokens_[static_cast<size_t>(escolhido)], senha);
    }
    // A non-empty text from Impedimento, checked at the current UTC time, is shown as a warning
    // and nothing is returned.
    if (const QString impedimento = credencial->Dados().Impedimento(QDateTime::currentDateTimeUtc());
        !impedimento.isEmpty()) {
        MsgAviso(impedimento);
        return nullptr;
    }
    if (!MsgConfirmacao(Apresentacao(credencial->Dados())))
        return nullptr;
    // An empty pergunta, or one that returns an empty text, skips this confirmation.
    if (const QString questao = pergunta ? pergunta(credencial->Dados()) : QString();
        !questao.isEmpty() && !MsgConfirmacao(questao))
        return nullptr;
    return credencial;
}
