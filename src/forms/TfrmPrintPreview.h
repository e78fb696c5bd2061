#pragma once

#include "TAndamento.h"
#include "TPagina.h"

#include <QMainWindow>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class TVisualizacaoPaginas;
class TRelatorio;

// What the window asks of a file dialog.
struct TPedidoArquivo {
    bool salvar = false;
    QString titulo;
    QStringList filtros;  // "Nome (*.EXT)"
    QString sufixoPadrao;
    // Where the dialog starts, and the name it proposes when saving.
    QString pasta;
    QString nomeProposto;
};

// The file chosen and the filter it was chosen with, from 1.
struct TArquivoEscolhido {
    QString arquivo;
    int filtro = 1;
    // A PDF to be signed with the company's certificate.
    bool assinar = false;
};

// The report on screen: runs it when shown, page 1 showing as soon as it is
// made, and from here it is printed, saved in any export format, searched
// or copied; a saved report is opened here too. Printing, saving and
// opening show their progress and can be cancelled; the window repaints
// meanwhile. Handlers raise the general error; the application shows it.
class TfrmPrintPreview : public QMainWindow {
    Q_OBJECT

public:
    // The report must outlive the window; "save as" is offered when the
    // report permits it.
    explicit TfrmPrintPreview(TRelatorio& relatorio, QWidget* parent = nullptr);

    // The file dialogs; nullopt when cancelled. A non-native QFileDialog
    // unless replaced.
    std::function<std::optional<TArquivoEscolhido>(const TPedidoArquivo&)> EscolherArquivo;
    // The printer set-up dialog on the window's printer; false when
    // cancelled. Qt's QPrintDialog unless replaced.
    std::function<bool(QPrinter&)> ConfigurarImpressora;

    // Shows the window maximised and modal, and returns once it is closed.
    int ShowPreview();

    QPrinter& Impressora() { return impressora_; }
    const std::vector<TPagina>& Paginas() const { return paginas_; }
    bool Produzindo() const { return produzindo_; }
    // Printing, saving or opening is under way.
    bool Ocupado() const { return ocupado_; }
    // The progress of the printing, saving or opening under way.
    const TAndamento& Andamento() const { return andamento_; }

    QToolBar* ToolBar;
    QAction* ZoomFit;
    QAction* ZoomToWidth;
    QAction* Zoom100;
    QAction* ZoomIn;
    QAction* ZoomOut;
    QLineEdit* EditZoom;
    QAction* FirstPage;
    QAction* PriorPage;
    QAction* NextPage;
    QAction* LastPage;
    QLineEdit* EditPage;
    QLabel* LabelLastPage;
    QAction* CopyPage;
    QAction* PreviewCancel;
    QAction* PrintConfig;
    QAction* PrintDirect;
    QAction* SaveAs;
    QAction* OpenFile;
    QAction* SearchText;
    QAction* ClosePreview;

    QWidget* PanelSearchText;
    QLineEdit* EditText;
    QCheckBox* CheckMatchCase;
    QPushButton* SearchButton;
    QPushButton* CloseButtonSearch;
    QListWidget* ListBoxSearchResult;

    TVisualizacaoPaginas* QRPreview;
    QWidget* pnlProgress;
    QProgressBar* Gauge;
    QPushButton* btnCancel;
    QTimer* Timer;

    void ZoomFitClick();
    void ZoomToWidthClick();
    void Zoom100Click();
    void ZoomInClick();
    void ZoomOutClick();
    void EditZoomExit();
    void FirstPageClick();
    void PriorPageClick();
    void NextPageClick();
    void LastPageClick();
    void EditPageExit();
    void CopyPageClick();
    void PreviewCancelClick();
    void PrintConfigClick();
    void PrintDirectClick();
    void SaveAsClick();
    void OpenFileClick();
    void SearchTextClick();
    void ClosePreviewClick();
    void SearchButtonClick();
    void CloseButtonSearchClick();
    void ListBoxSearchResultClick();
    void btnCancelClick();
    void TimerTimer();

    void UpdateToolBar();
    void EnabledToolBar(bool enable);
    void EnabledProgressBar(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl with the mouse wheel zooms the page.
    bool RodaComCtrl(QEvent* event);
    void Clicar(QAction* botao);
    void CriarBarraDeFerramentas();
    void CriarPesquisa();
    void CriarProgresso();
    QAction* Botao(const QString& dica, const QString& icone, const QIcon& padrao, void (TfrmPrintPreview::*acao)());
    // True for a key the window took for itself.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    void ProduzirPaginas();

    bool paginasDeArquivo_ = false;
    // The loop of ShowPreview, while the window is shown modally.
    QEventLoop* modal_ = nullptr;
    void UpdateZoom();
    void MostrarPagina(int numero);
    template <class Acao>
    void ComProgresso(Acao&& acao);
    std::optional<TArquivoEscolhido> DialogoArquivo(const TPedidoArquivo& pedido);
    bool DialogoImpressora(QPrinter& impressora);

    TRelatorio& relatorio_;
    TAndamento andamento_;
    bool ocupado_ = false;
    std::vector<TPagina> paginas_;
    TFolha folha_;
    QPrinter impressora_{QPrinter::HighResolution};
    QList<QAction*> botoes_;
    bool produzido_ = false;
    bool produzindo_ = false;
    // A saved report opened while the report ran takes its place.
    bool producaoDescartada_ = false;

    int FPageCount = 0;
    int FMinZoom = 10;
    int FMaxZoom = 900;
};
