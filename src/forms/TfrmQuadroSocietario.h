#pragma once

#include "DataSource.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class TCadastroFornecedor;
class TCampoVinculado;
class TDataSetModel;
class TGrupoOpcoes;
class TdmRepository;

// The supplier's partners: a list of them and the editors of the current
// one, with the commands to save, start, delete and reread. A partner's
// type and number are set before its first save and shown only afterwards.
class TfrmQuadroSocietario : public QDialog, private TDataLink {
    Q_OBJECT

public:
    // The supplier registration must outlive the window.
    explicit TfrmQuadroSocietario(TCadastroFornecedor& cadastro, QWidget* parent = nullptr);
    ~TfrmQuadroSocietario() override;

    // Editors are named "edt" + field, lookup lists "lk" + field.
    QToolBar* tbAcoes;
    QAction* acGravar;
    QAction* acIncluir;
    QAction* acExcluir;
    QAction* acLer;
    QTableView* grdSocios;
    TGrupoOpcoes* rgTipoPessoaSocio;
    QLabel* lblCNPJ;
    QLineEdit* edtCNPJ;
    QLabel* lblInscricaoEstadual;
    QLineEdit* edtInscricaoMunicipal;
    QLineEdit* edtNomeContador;
    QLineEdit* edtTelefoneContador;
    QPushButton* btFechar;

    TDataSetModel& grdSociosModel() const { return *grdSociosModel_; }

    void acGravarExecute();
    void acIncluirExecute();
    void acExcluirExecute();
    void acLerExecute();
    void rgTipoPessoaSocioClick();

    // Asks before pending changes of the partner are dropped.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarAcoes();
    QWidget* CriarEditores();
    void CriarLista();
    // Mask, labels and the accountant's editors for the partner's type.
    void ApresentarTipoPessoa(bool pessoaFisica, bool trocarMascara);
    // Type and number can change only while the partner is new.
    void TipoENumeroPorEstado();
    void AfterScroll();
    void DataEvent(TDataEvent event, TField* field) override;
    void ExcluirPelaLista();

    TCadastroFornecedor& cadastro_;
    // Position types, registry types and cities of this window's lists.
    std::unique_ptr<TdmRepository> repositorio_;
    TCampoVinculado* vinculoCNPJ_ = nullptr;
    TDataSetModel* grdSociosModel_ = nullptr;
};

extern TfrmQuadroSocietario* frmQuadroSocietario;
