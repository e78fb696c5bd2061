/*
 * A dialog around a TEscolhaCertificado that keeps the opened credential in its public member for
 * the caller. Assinar passes the stored question to Credencial. A general error shows as a warning
 * and keeps the dialog open, and only a non-null credential accepts it.
 */
#include "TfrmCertificado.h"

#include "Errors.h"
#include "Messages.h"
#include "TCredencial.h"
#include "TEscolhaCertificado.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCertificado::TfrmCertificado(TEscolhaCertificado::Pergunta pergunta, QWidget* parent)
    : QDialog(parent), pergunta_(std::move(pergunta))
{
    setObjectName(QStringLiteral("frmCertificado"));
    setWindowTitle(QStringLiteral("Assinar digitalmente"));
    certificado = new TEscolhaCertificado;
    btnAssinar = new QPushButton(QStringLiteral("&Assinar"));
    btnAssinar->setObjectName(QStringLiteral("btnAssinar"));
    btnAssinar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAssinar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(certificado);
    layout->addLayout(botoes);
    connect(btnAssinar, &QPushButton::clicked, this, &TfrmCertificado::Assinar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The password is focused first, since a remembered certificate leaves only it to type.
    certificado->edtSenha->setFocus();
}

TfrmCertificado::~TfrmCertificado() = default;

void TfrmCertificado::Assinar()
{
    try {
        credencial = certificado->Credencial(pergunta_);
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
        return;
    }
    // A refused or declined credential is null, which leaves the dialog open for another try.
    if (credencial)
        accept();
}
