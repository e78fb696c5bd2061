#pragma once

#include "TEscolhaCertificado.h"

#include <QDialog>

#include <memory>

class QPushButton;
class TCredencial;

// Asks for the certificate a file is to be signed with; accepted once it is
// open and the user agreed to its data.
class TfrmCertificado : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCertificado(TEscolhaCertificado::Pergunta pergunta = {}, QWidget* parent = nullptr);
    ~TfrmCertificado() override;

    TEscolhaCertificado* certificado;
    QPushButton* btnAssinar;
    QPushButton* btnCancelar;

    // The credential, once accepted.
    std::unique_ptr<TCredencial> credencial;

    void Assinar();

private:
    TEscolhaCertificado::Pergunta pergunta_;
};
