#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCredencial;
struct TCertificadoNoToken;
struct TDadosCertificado;

// The certificate a signature is made with: an A1 file or a certificate in
// a token, and its password or PIN. The choice (never the password) is
// remembered in the program's settings for the next time.
class TEscolhaCertificado : public QWidget {
    Q_OBJECT

public:
    explicit TEscolhaCertificado(QWidget* parent = nullptr);
    ~TEscolhaCertificado() override;

    QRadioButton* rbArquivo;
    QLineEdit* edtArquivo;
    QPushButton* btnProcurar;
    QFileDialog* odCertificado;
    QRadioButton* rbToken;
    QComboBox* cbToken;
    QPushButton* btnAtualizar;
    QLineEdit* edtSenha;

    // Lists again the certificates of the tokens present.
    void Atualizar();
    void Procurar();

    // A question about the certificate for what is signed (another
    // company's CNPJ, say); empty when there is none.
    using Pergunta = std::function<QString(const TDadosCertificado&)>;

    // The credential chosen, opened with the password typed (which leaves
    // the box and is wiped), once the user saw its data and agreed to sign
    // with it, and said yes to the question; null when refused or declined.
    // Raises the general error when it cannot be opened. One attempt per
    // call: a token's PIN is tried only as often as the user asks.
    std::unique_ptr<TCredencial> Credencial(const Pergunta& pergunta = {});

private:
    void Lembrar() const;
    void Restaurar();
    void MostrarOrigem();

    std::vector<TCertificadoNoToken> tokens_;
    // The token's certificate remembered, chosen again when listed.
    QString tokenLembrado_;
};
