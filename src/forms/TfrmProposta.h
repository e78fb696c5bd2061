#pragma once

#include "TGuiaDoUsuario.h"
#include "TProposta.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;
class TCampoVinculado;
class TComandosHistorico;
class TComandosPlanilha;
class TDataSetModel;
class TDisposicaoJanela;
class TTravaArquivo;

// The main window: the bid file's path, the procurement's header, the lots
// and items pages and the commands. The proposal itself, with all its rules,
// is the document `proposta`; the window shows it and forwards the user's
// commands to it.
class TfrmProposta : public QWidget, private TDataLink {
    Q_OBJECT

public:
    // arquivoInicial: the bid file named on the command line, loaded when the
    // window is first shown; empty when none.
    explicit TfrmProposta(const QString& arquivoInicial = QString(), QWidget* parent = nullptr);
    ~TfrmProposta() override;

    TProposta proposta;

    QFrame* pnlTop;
    TComandosPlanilha* comandosPlanilha;
    QToolButton* btnAssinar;
    QLineEdit* edtArquivo;
    QAction* edtArquivoBotao;
    // Beside the path box: the files last opened or saved (Alt+Down in the box).
    QToolButton* btnRecentes;
    QMenu* mnuRecentes;
    QFileDialog* odArquivo;
    QWidget* pnlCabecalho;
    QLabel* lblNumeroLicitacao;
    QLineEdit* edtEntidade;
    QLineEdit* edtNumeroLicitacao;
    QLineEdit* edtExercicio;
    QLineEdit* edtModalidade;
    QLineEdit* edtTipoApuracao;
    QLabel* lblLegenda3;
    QLabel* lblLegenda4;

    QTabWidget* pgProposta;
    QWidget* tsLote;
    QTableView* grdLote;
    QWidget* tsProduto;
    QTableView* grdProduto;
    QStatusBar* sbTotalizador;
    std::array<QLabel*, 4> sbTotalizadorPanels;
    QLabel* lblItensCotados;

    QPushButton* btnFornecedor;
    TComandosHistorico* comandosHistorico;
    QPushButton* btnGravar;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;
    QFrame* StatusBar;
    std::array<QLabel*, 3> StatusBarPanels;

    // F1 in this window and in those given to AtenderAjuda.
    TGuiaDoUsuario guia;

    TDataSetModel& grdLoteModel() const { return *grdLoteModel_; }
    TDataSetModel& grdProdutoModel() const { return *grdProdutoModel_; }

    // Puts the path into the box and loads the file at once, as a file
    // chosen in the open dialog or named on the command line is.
    void AbrirArquivo(const QString& arquivo);
    void edtArquivoPropertiesButtonClick();
    // A file of the recent list, opened as one chosen in the dialog; one that
    // is gone is said so and leaves the list.
    void AbrirRecente(const QString& arquivo);
    // F1 in that window, while it lives, shows the user guide.
    void AtenderAjuda(QWidget& janela);
    // Loads the file the box names.
    void edtArquivoPropertiesChange();
    // A notice in the status bar's first panel, for a few seconds.
    void MostrarNaBarra(const QString& texto);
    static constexpr int kSegundosNaBarra = 10;
    // Enter in the box, or the focus leaving it: a path the user typed is
    // loaded then, after the unsaved-changes question.
    void edtArquivoExit();
    void btnFornecedorClick();
    void btnGravarClick();
    void btnImprimirClick();
    // Signs the saved proposal: its PDF and the bid file.
    void btnAssinarClick();
    void tsProdutoShow();
    void grdLoteDBTableViewDblClick();
    void grdProdutoDBTableViewCellDblClick();
    void grdProdutoExit();
    void StatusBarResize();
    // Ctrl+F: finds an item of any lot and goes to it.
    void PesquisarItens();
    // F3: goes to the next item without a price.
    void IrParaProximoSemPreco();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarTopo();
    void MontarMenuRecentes();
    // Asks before unsaved changes are lost to another file.
    bool PodeTrocarDeArquivo();
    bool PodeAbrir(const QString& arquivo);
    bool PodeSairComAlteracoes();
    void CriarPaginas();
    void CriarRodape();
    void FormCreate();
    void pgPropostaChange(int index);
    // The procurement-number label follows the current header record.
    void DataEvent(TDataEvent event, TField* field) override;
    // Gives the text of an open cell editor to its item and posts it; false
    // when the item was refused.
    bool ConcluirEdicaoDoItem();
    // Shows the item in its lot's items page, with the cell of the field
    // current and focused.
    void IrParaItem(int lote, const TBookmark& linha, const QString& campo);

    // Signing is for what is saved: the bid file as it is on the disk.
    void MostrarAssinar();
    // Shows whether the file loaded may be saved from here.
    void MostrarSomenteLeitura(bool somenteLeitura);

    QString arquivoInicial_;
    // The file loaded, held while this window may save it; none when it
    // was opened read-only.
    std::unique_ptr<TTravaArquivo> trava_;
    bool somenteLeitura_ = false;
    bool trocandoArquivo_ = false;
    std::unique_ptr<TDisposicaoJanela> disposicao_;
    // Declared after the document, so they let go of its data source first.
    std::vector<std::unique_ptr<TCampoVinculado>> caixasCabecalho_;
    QMetaObject::Connection saidaDaGrade_;
    bool saidaAdiada_ = false;
    TDataSetModel* grdLoteModel_;
    TDataSetModel* grdProdutoModel_;
};

extern TfrmProposta* frmProposta;
