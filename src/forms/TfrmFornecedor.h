#pragma once

#include <QDialog>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCampoVinculado;
class TCadastroFornecedor;
class TGrupoOpcoes;
class TProposta;

// The supplier's registration data: the supplier row of the proposal, on
// two tabs, shown modally from the main window. The presentation follows
// the person type and the bid's header flags; the representative and the
// partners are edited in their own windows, opened from here.
class TfrmFornecedor : public QDialog {
    Q_OBJECT

public:
    // The proposal must outlive the window.
    explicit TfrmFornecedor(TProposta& proposta, QWidget* parent = nullptr);
    ~TfrmFornecedor() override;

    // Editors are named "edt" + field, lookup lists "lk" + field.
    QTabWidget* pgFornecedor;
    QWidget* tsFornecedor1;
    QWidget* tsFornecedor2;
    QLineEdit* edtNome;
    TGrupoOpcoes* rgTipoPessoaFornecedor;
    QLabel* lblCNPJ;
    QLineEdit* edtCNPJ;
    QLabel* lblInscricaoEstadual;
    QLineEdit* edtInscricaoMunicipal;
    QLineEdit* edtNomeContador;
    QLineEdit* edtTelefoneContador;
    QGroupBox* grpDadosBancarios;
    QLabel* lblBanco;
    QLabel* lblAgencia;
    QLabel* lblNomeAgencia;
    QLabel* lblCidadeUFAgencia;
    QLabel* lblConta;
    QLabel* lblDataAberturaConta;
    QComboBox* lkBanco;
    QLineEdit* edtAgencia;
    QLineEdit* edtDigitoAgencia;
    QLineEdit* edtNomeAgencia;
    QComboBox* lkCidadeUFAgencia;
    QLineEdit* edtConta;
    QLineEdit* edtDigitoConta;
    QLineEdit* edtDataAberturaConta;
    TGrupoOpcoes* rgMicroempresa;
    QLineEdit* edtValidadeProposta;
    QLineEdit* edtPrazoEntrega;
    QComboBox* lkUnidadePrazoEntrega;
    QLineEdit* edtNomeFornecedorII;
    QPushButton* btFechar;
    QPushButton* btnRepresentante;
    QPushButton* btnQuadroSocietario;
    QPushButton* btnCopiarFornecedor;
    // Picks the bid file whose supplier is copied.
    QFileDialog* odCopiarFornecedor;

    void rgTipoPessoaFornecedorClick();
    void mdFornecedorTIPOPESSOAFORNECEDORChange();
    void rgMicroempresaClick();
    void btFecharClick();
    void btnRepresentanteClick();
    void btnQuadroSocietarioClick();
    // The supplier and partners of another bid file, in place of these
    // after the user confirms.
    void btnCopiarFornecedorClick();

    // Closing is always allowed; it keeps the pending row as it is.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CriarFornecedorI();
    QGroupBox* CriarDadosBancarios();
    QWidget* CriarFornecedorII();
    void FormShow();
    // What both person-type handlers show alike.
    void ApresentarTipoPessoa(bool pessoaFisica);

    QLineEdit* Editor(const char* campo);
    QComboBox* ListaDeCidades(const char* campo);

    TProposta& proposta_;
    TCadastroFornecedor& cadastro_;
    TCampoVinculado* vinculoCNPJ_ = nullptr;
};

extern TfrmFornecedor* frmFornecedor;
