#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TCadastroFornecedor;
class TdmRepository;

// The supplier's legal representative: fields of the supplier row, typed
// straight into the pending row the supplier window started. Neither starts,
// posts nor cancels an edit; the supplier's checks decide what is accepted.
class TfrmRepresentante : public QDialog {
    Q_OBJECT

public:
    // The supplier registration must outlive the window.
    explicit TfrmRepresentante(TCadastroFornecedor& cadastro, QWidget* parent = nullptr);
    ~TfrmRepresentante() override;

    // Editors are named "edt" + field.
    QLineEdit* edtNome;
    QComboBox* lkCidadeUF;
    QPushButton* btFechar;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The city list of this window's lookup.
    std::unique_ptr<TdmRepository> repositorio_;
};

extern TfrmRepresentante* frmRepresentante;
