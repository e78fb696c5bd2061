/*
 * A dialog that signs a saved proposal. It combines a TEscolhaCertificado with choices for a
 * signed PDF, optionally of quoted items only, and a detached signature beside the bid file.
 * Assinar checks the choices and asks about files to be replaced, then gets the credential with
 * PerguntaCnpjDiferente as the extra question. Gravar then writes the chosen outputs and returns
 * their names. A general error ends in one warning and keeps the dialog open, as do EAbort and a
 * declined credential.
 */
#include "TfrmAssinarProposta.h"

#include "AssinaturaDaProposta.h"
#include "AssinaturaDoArquivo.h"
#include "CursorGuards.h"
#include "Errors.h"
#include "ExecutarDialogo.h"
#include "Messages.h"
#include "TCredencial.h"
#include "TEscolhaCertificado.h"
#include "TProposta.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAssinarProposta::TfrmAssinarProposta(TProposta& proposta, QWidget* parent)
    : QDialog(parent), proposta_(proposta)
{
    setObjectName(QStringLiteral("frmAssinarProposta"));
    setWindowTitle(QStringLiteral("Assinar proposta"));

    auto* grupoCertificado = new QGroupBox(QStringLiteral("Certificado digital"));
    certificado = new TEscolhaCertificado;
    (new QVBoxLayout(grupoCertificado))->addWidget(certificado);

    cbPdf = new QCheckBox(QStringLiteral("PDF da proposta, assinado (PAdES)"));
    cbPdf->setObjectName(QStringLiteral("cbPdf"));
    cbPdf->setChecked(true);
    cbSomenteItensCotados = new QCheckBox(QStringLiteral("Somente itens cotados"));
    cbSomenteItensCotados->setObjectName(QStringLiteral("cbSomenteItensCotados"));
    edtPdf = new QLineEdit;
    edtPdf->setObjectName(QStringLiteral("edtPdf"));
    const QFileInfo arquivo(proposta.Arquivo());
    // The bid file's folder and base name with .pdf, so /dados/lote.ext gives /dados/lote.pdf. It
    // is kept with internal separators so it can be compared with Pdf() at 708.
    pdfProposto_ = arquivo.absoluteDir().filePath(arquivo.completeBaseName() + QStringLiteral(".pdf"));
    edtPdf->setText(QDir::toNativeSeparators(pdfProposto_));
    btnProcurarPdf = new QPushButton(QStringLiteral("P&rocurar..."));
    btnProcurarPdf->setObjectName(QStringLiteral("btnProcurarPdf"));
    cbArquivo = new QCheckBox(QStringLiteral("Arquivo da proposta (assinatura .p7s ao lado dele)"));
    cbArquivo->setObjectName(QStringLiteral("cbArquivo"));
    cbArquivo->setChecked(true);
    sdPdf = new QFileDialog(this, QStringLiteral("PDF assinado"));
    sdPdf->setObjectName(QStringLiteral("sdPdf"));
    sdPdf->setAcceptMode(QFileDialog::AcceptSave);
    sdPdf->setNameFilter(QStringLiteral("Documento PDF (*.pdf)"));
    sdPdf->setDefaultSuffix(QStringLiteral("pdf"));
    // Asked when signing, as for the proposed name.
    sdPdf->setOption(QFileDialog::DontConfirmOverwrite);

    auto* grupoAssinar = new QGroupBox(QStringLiteral("Assinar"));
    auto* grade = new QGridLayout(grupoAssinar);
    grade->addWidget(cbPdf, 0, 0, 1, 2);
    grade->addWidget(cbSomenteItensCotados, 1, 0, 1, 2);
    grade->addWidget(edtPdf, 2, 0);
    grade->addWidget(btnProcurarPdf, 2, 1);
    grade->addWidget(cbArquivo, 3, 0, 1, 2);
    grade->setColumnStretch(0, 1);

    btnAssinar = new QPushButton(QStringLiteral("&Assinar"));
    btnAssinar->setObjectName(QStringLiteral("btnAssinar"));
    btnAssinar->setDefault(true);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAssinar);
    botoes->addWidget(btnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupoCertificado);
    layout->addWidget(grupoAssinar);
    layout->addLayout(botoes);

    connect(cbPdf, &QCheckBox::toggled, this, &TfrmAssinarProposta::MostrarEscolhas);
    connect(btnProcurarPdf, &QPushButton::clicked, this, &TfrmAssinarProposta::ProcurarPdf);
    connect(btnAssinar, &QPushButton::clicked, this, &TfrmAssinarProposta::Assinar);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    MostrarEscolhas();
    // The password is all that is left to type when the certificate is remembered.
    const bool semArquivo = certificado->edtArquivo->isEnabled() && certificado->edtArquivo->text().isEmpty();
    (semArquivo ? certificado->edtArquivo : certificado->edtSenha)->setFocus();
}

void TfrmAssinarProposta::MostrarEscolhas()
{
    const bool pdf = cbPdf->isChecked();
    // The PDF-only controls are disabled while no PDF is to be made.
    cbSomenteItensCotados->setEnabled(pdf);
    edtPdf->setEnabled(pdf);
    btnProcurarPdf->setEnabled(pdf);
}

void TfrmAssinarProposta::ProcurarPdf()
{
    const QFileInfo atual(edtPdf->text().trimmed());
    sdPdf->setDirectory(atual.absolutePath());
    sdPdf->selectFile(atual.fileName());
    if (ExecutarDialogo(*sdPdf) == QDialog::Accepted && !sdPdf->selectedFiles().isEmpty())
        edtPdf->setText(QDir::toNativeSeparators(sdPdf->selectedFiles().constFirst()));
}

void TfrmAssinarProposta::Assinar()
{
    try {
        // At least one output must be chosen.
        if (!cbPdf->isChecked() && !cbArquivo->isChecked())
            throw Exception(
                QStringLiteral("Escolha o que assinar: o PDF da proposta, o arquivo da proposta ou ambos."));
        if (cbPdf->isChecked() && Pdf().isEmpty())
            throw Exception(QStringLiteral("Informe onde gravar o PDF assinado."));
        // The replace question comes before the credential, so declining it spends no PIN attempt.
        if (!PodeSubstituir())
            return;
        // The question is built from the proposal and the certificate's data; an empty answer
        // means nothing extra is asked.
        const std::unique_ptr<TCredencial> credencial = certificado->Credencial(
            [this](const TDadosCertificado& dados) { return PerguntaCnpjDiferente(proposta_, dados); });
        if (!credencial)
            return;
        const QStringList gravados = Gravar(*credencial);
        ShowMessage(QStringLiteral("Proposta assinada. Arquivos gravados:\n%1").arg(gravados.join(u'\n')));
        // The dialog closes only after Gravar returned, that is, after every chosen file was
        // written.
        accept();
    } catch (const EAbort&) {
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
    }
}

QString TfrmAssinarProposta::Pdf() const
{
    // Converted to internal separators, so "C:\x\a.pdf" becomes "C:/x/a.pdf" and can match
    // pdfProposto_.
    return QDir::fromNativeSeparators(edtPdf->text().trimmed());
}

bool TfrmAssinarProposta::PodeSubstituir()
{
    QStringList arquivos;
    if (cbPdf->isChecked())
        arquivos.append(Pdf());
    if (cbArquivo->isChecked())
        arquivos.append(ArquivoDaAssinatura(proposta_.Arquivo()));
    for (const QString& arquivo : arquivos) {
        // Each file that is already there is asked about in turn; the first no stops the signing.
        if (NomeOcupado(arquivo)
            && !MsgConfirmacao(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                                   .arg(QDir::toNativeSeparators(arquivo))))
            return false;
    }
    return true;
}

QStringList TfrmAssinarProposta::Gravar(const TCredencial& credencial)
{
    // The wait cursor lasts until Gravar returns or throws.
    const TvoScreenCursorChanger espera(Qt::WaitCursor);
    QStringList gravados;
    if (cbPdf->isChecked()) {
        const QString pdf = Pdf();
        // Keeping the proposed path gives Nome::Derivado, and any other path gives
        // Nome::DoUsuario. The comparison is an exact string match.
        const auto nome = pdf == pdfProposto_ ? TvoGravacaoSegura::Nome::Derivado : TvoGravacaoSegura::Nome::DoUsuario;
        ExportarPropostaAssinada(proposta_, pdf, nome, credencial, cbSomenteItensCotados->isChecked());
        gravados.append(QDir::toNativeSeparators(pdf));
    }
    if (cbArquivo->isChecked()) {
        // This runs after the PDF, so if writing the PDF throws, the file signature is not
        // attempted.
        AssinarArquivo(credencial, proposta_.Arquivo());
        gravados.append(QDir::toNativeSeparators(ArquivoDaAssinatura(proposta_.Arquivo())));
    }
    return gravados;
}
