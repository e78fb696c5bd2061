/*
 * A main window that previews a report's pages while they are produced and lets the user zoom,
 * move between pages, search the text, print, save to a file (optionally signed as a PDF) and open
 * a saved report. ProduzirPaginas runs once after the first show and appends each page the report
 * hands over to paginas_, which TVisualizacaoPaginas displays with the sheet in folha_. Printing,
 * saving and opening run through ComProgresso, which shows the gauge panel, disables the tool bar
 * and lets events through between steps so Cancelar is heard. produzindo_ and ocupado_ mark these
 * phases, and closeEvent refuses to close while either is set. The window filters the whole
 * application's events so it sees wheel, focus-out and key events before its controls, and
 * ShowPreview holds the caller in a local event loop until the window closes.
 */
#include "TfrmPrintPreview.h"

#include "AssinaturaDaProposta.h"
#include "AutoCreate.h"
#include "Conversions.h"
#include "CopiaPagina.h"
#include "CreateInstance.h"
#include "CursorGuards.h"
#include "Errors.h"
#include "ExecutarDialogo.h"
#include "Messages.h"
#include "PesquisaPaginas.h"
#include "TCredencial.h"
#include "TExportador.h"
#include "TExportadorPdfAssinado.h"
#include "TImpressao.h"
#include "TLeitorQrp.h"
#include "TRegistroExportadores.h"
#include "TProdutorPaginas.h"
#include "TRelatorio.h"
#include "TVisualizacaoPaginas.h"
#include "TfrmCertificado.h"
#include "TrelPropos.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Item data role holding the 1-based page number of a search result row; the "No matching text"
// row stores 0.
constexpr int kPaginaDoResultado = Qt::UserRole;

// The list's rows are 15 pixels high whatever the font.
class TLinhaDe15 : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width computed by the style is kept; only the height is forced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 15};
    }
};

// The text boxes take any text; a number is read from them only when used.
// A text that is no number is refused once: the box shows the value in
// force again, so the next key or focus change finds a number.
int NumeroDe(QLineEdit& caixa, int emVigor)
{
    int numero = 0;
    if (!TryStrToInt(caixa.text().trimmed(), numero)) {
        const QString digitado = caixa.text();
        // For example, with zoom 75 in force and "abc" typed, the box goes back to "75" before
        // EConvertError is raised, so the caller stops there and nothing else changes.
        caixa.setText(QString::number(emVigor));
        throw EConvertError(QStringLiteral("'%1' não é um número inteiro válido.").arg(digitado));
    }
    return numero;
}

QLineEdit* CaixaDeTexto(int largura)
{
    auto* caixa = new QLineEdit;
    caixa->setFixedWidth(largura);
    return caixa;
}

// The tool bar's number boxes.
QLineEdit* CaixaDeNumero(int largura, const char* nome)
{
    QLineEdit* caixa = CaixaDeTexto(largura);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setFont(QFont(QStringLiteral("Arial"), 8));
    return caixa;
}

// A printer, drawn, where the desktop's icon theme has none: the style's
// own pictures have no printer.
QIcon IconeImpressora()
{
    // A 32 by 32 picture on a transparent background: a white sheet above a grey body, with a
    // second sheet and two text lines coming out below.
    QPixmap figura(32, 32);
    figura.fill(Qt::transparent);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    pintor.setBrush(Qt::white);
    pintor.drawRect(QRectF(9.5, 3.5, 13, 9));
    pintor.setBrush(QColor(0x80, 0x80, 0x80));
    pintor.drawRoundedRect(QRectF(3.5, 11.5, 25, 11), 2, 2);
    pintor.setBrush(Qt::white);
    pintor.drawRect(QRectF(8.5, 19.5, 15, 9));
    pintor.drawLine(QLineF(11, 23, 21, 23));
    pintor.drawLine(QLineF(11, 26, 19, 26));
    return QIcon(figura);
}

// Compared without case against the extension of a filter or of a format, so "pdf" matches too.
const QString kExtensaoPdf = QStringLiteral("PDF");

// The extension of a Qt filter, "Nome (*.EXT)".
QString ExtensaoDoFiltro(const QString& filtro)
{
    // "PDF (*.PDF)" gives "PDF": the text after the last "*." is "PDF)" and the closing
    // parenthesis is cut. A filter without "*." gives an empty string.
    const qsizetype ponto = filtro.lastIndexOf(QStringLiteral("*."));
    return ponto < 0 ? QString() : filtro.mid(ponto + 2).chopped(filtro.endsWith(u')') ? 1 : 0);
}

// "Nome (*.EXT)|*.EXT|..." as Qt's filters, one "Nome (*.EXT)" each.
QStringList FiltrosQt(const QString& filtro)
{
    // "A (*.QRP)|*.QRP|B (*.PDF)|*.PDF" splits into four parts, and only the even ones, "A
    // (*.QRP)" and "B (*.PDF)", are kept, since each Qt filter carries its pattern in its name.
    const QStringList partes = filtro.split(u'|');
    QStringList filtros;
    for (qsizetype i = 0; i < partes.size(); i += 2)
        filtros.append(partes[i]);
    return filtros;
}

} // namespace

TfrmPrintPreview::TfrmPrintPreview(TRelatorio& relatorio, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      relatorio_(relatorio), folha_(relatorio.Folha())
{
    // Every file and printer choice goes through these two members, which by default open
    // DialogoArquivo and DialogoImpressora.
    EscolherArquivo = [this](const TPedidoArquivo& pedido) { return DialogoArquivo(pedido); };
    ConfigurarImpressora = [this](QPrinter& impressora) { return DialogoImpressora(impressora); };

    CriarBarraDeFerramentas();
    CriarPesquisa();
    QRPreview = new TVisualizacaoPaginas;
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    CriarProgresso();
    // The gauge panel sits at the top of the view, hidden until EnabledProgressBar shows it.
    QRPreview->AdicionarNoTopo(pnlProgress);
    // paginas_ is still empty here; ProduzirPaginas hands the list over again once the first page
    // brings the producer's sheet.
    QRPreview->MostrarPaginas(paginas_, folha_);

    auto* centro = new QWidget;
    auto* layout = new QHBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelSearchText);
    layout->addWidget(QRPreview, 1);
    setCentralWidget(centro);

    PanelSearchText->hide();
    QRPreview->SetPageNumber(1);
    setWindowTitle(folha_.titulo);
    setWindowState(Qt::WindowMaximized);
    // The printer starts from the options kept on the report, which PrintConfigClick updates.
    AplicarOpcoes(impressora_, relatorio_.OpcoesImpressora);
    // The window sees the keys before its controls do.
    qApp->installEventFilter(this);
    // Escape closes the window, which closeEvent refuses while pages are made, printed or saved.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TfrmPrintPreview::ClosePreviewClick);
}

// Each button made here joins botoes_, which EnabledToolBar switches on and off as a group; the
// desktop's theme icon is used where it exists, padrao otherwise.
QAction* TfrmPrintPreview::Botao(const QString& dica, const QString& icone, const QIcon& padrao,
                                 void (TfrmPrintPreview::*acao)())
{
    QAction* botao = ToolBar->addAction(QIcon::fromTheme(icone, padrao), dica);
    botao->setToolTip(dica);
    botao->setStatusTip(dica);
    connect(botao, &QAction::triggered, this, acao);
    botoes_.append(botao);
    return botao;
}

void TfrmPrintPreview::CriarBarraDeFerramentas()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, ToolBar);

    // P gives one of the style's standard pictures as the fallback icon.
    const auto P = [this](QStyle::StandardPixmap figura) { return style()->standardIcon(figura); };
    ZoomFit = Botao(QStringLiteral("Ajustar à página"), QStringLiteral("zoom-fit-best"), P(QStyle::SP_TitleBarMaxButton),
                    &TfrmPrintPreview::ZoomFitClick);
    ZoomToWidth = Botao(QStringLiteral("Ajustar à largura"), QStringLiteral("zoom-fit-width"),
                        P(QStyle::SP_ToolBarHorizontalExtensionButton), &TfrmPrintPreview::ZoomToWidthClick);
    Zoom100 = Botao(QStringLiteral("Tamanho real"), QStringLiteral("zoom-original"), P(QStyle::SP_TitleBarNormalButton),
                    &TfrmPrintPreview::Zoom100Click);
    ToolBar->addSeparator();
    ZoomIn = Botao(QStringLiteral("Aumentar ampliação"), QStringLiteral("zoom-in"), P(QStyle::SP_ArrowUp),
                   &TfrmPrintPreview::ZoomInClick);
    ZoomOut = Botao(QStringLiteral("Diminuir ampliação"), QStringLiteral("zoom-out"), P(QStyle::SP_ArrowDown),
                    &TfrmPrintPreview::ZoomOutClick);
    EditZoom = CaixaDeNumero(40, "EditZoom");
    EditZoom->setText(QStringLiteral("100"));
    ToolBar->addWidget(EditZoom);
    ToolBar->addSeparator();
    FirstPage = Botao(QStringLiteral("Primeira página"), QStringLiteral("go-first"), P(QStyle::SP_MediaSkipBackward),
                      &TfrmPrintPreview::FirstPageClick);
    PriorPage = Botao(QStringLiteral("Página anterior"), QStringLiteral("go-previous"), P(QStyle::SP_ArrowLeft),
                      &TfrmPrintPreview::PriorPageClick);
    NextPage = Botao(QStringLiteral("Próxima página"), QStringLiteral("go-next"), P(QStyle::SP_ArrowRight),
                     &TfrmPrintPreview::NextPageClick);
    LastPage = Botao(QStringLiteral("Última página"), QStringLiteral("go-last"), P(QStyle::SP_MediaSkipForward),
                     &TfrmPrintPreview::LastPageClick);
    EditPage = CaixaDeNumero(39, "EditPage");
    ToolBar->addWidget(EditPage);
    LabelLastPage = new QLabel;
    LabelLastPage->setObjectName(QStringLiteral("LabelLastPage"));
    LabelLastPage->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    ToolBar->addWidget(LabelLastPage);
    ToolBar->addSeparator();
    CopyPage = Botao(QStringLiteral("Copiar página para área de transferência"), QStringLiteral("edit-copy"),
                     P(QStyle::SP_FileIcon), &TfrmPrintPreview::CopyPageClick);
    PreviewCancel = Botao(QStringLiteral("Cancelar visualização do relatório"), QStringLiteral("process-stop"),
                          P(QStyle::SP_BrowserStop), &TfrmPrintPreview::PreviewCancelClick);
    ToolBar->addSeparator();
    PrintConfig = Botao(QStringLiteral("Configurar impressão"), QStringLiteral("document-page-setup"),
                        P(QStyle::SP_FileDialogDetailedView), &TfrmPrintPreview::PrintConfigClick);
    PrintDirect = Botao(QStringLiteral("Imprimir"), QStringLiteral("document-print"), IconeImpressora(),
                        &TfrmPrintPreview::PrintDirectClick);
    ToolBar->addSeparator();
    SaveAs = Botao(QStringLiteral("Salvar relatório em arquivo"), QStringLiteral("document-save-as"),
                   P(QStyle::SP_DialogSaveButton), &TfrmPrintPreview::SaveAsClick);
    OpenFile = Botao(QStringLiteral("Abrir arquivo"), QStringLiteral("document-open"), P(QStyle::SP_DialogOpenButton),
                     &TfrmPrintPreview::OpenFileClick);
    ToolBar->addSeparator();
    SearchText = Botao(QStringLiteral("Pesquisar"), QStringLiteral("edit-find"), P(QStyle::SP_FileDialogContentsView),
                       &TfrmPrintPreview::SearchTextClick);
    ToolBar->addSeparator();
    ClosePreview = Botao(QStringLiteral("Fechar"), QStringLiteral("window-close"), P(QStyle::SP_DialogCloseButton),
                         &TfrmPrintPreview::ClosePreviewClick);
}

void TfrmPrintPreview::CriarPesquisa()
{
    PanelSearchText = new QWidget;
    PanelSearchText->setObjectName(QStringLiteral("PanelSearchText"));
    PanelSearchText->setFixedWidth(239);
    auto* layout = new QVBoxLayout(PanelSearchText);
    layout->addWidget(new QLabel(QStringLiteral("Texto")));
    EditText = CaixaDeTexto(224);
    layout->addWidget(EditText);
    CheckMatchCase = new QCheckBox(QStringLiteral("Coincidir maiúsculas/minúsculas?"));
    layout->addWidget(CheckMatchCase);
    SearchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    CloseButtonSearch = new QPushButton(QStringLiteral("&Fechar"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* botao : {SearchButton, CloseButtonSearch}) {
        botao->setFlat(true);
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
    }
    layout->addLayout(botoes);
    ListBoxSearchResult = new QListWidget;
    ListBoxSearchResult->setFont(QFont(QStringLiteral("Arial"), 9));
    // The result list's rows are 15 pixels high.
    ListBoxSearchResult->setItemDelegate(new TLinhaDe15(ListBoxSearchResult));
    layout->addWidget(ListBoxSearchResult, 1);
    connect(SearchButton, &QPushButton::clicked, this, &TfrmPrintPreview::SearchButtonClick);
    connect(CloseButtonSearch, &QPushButton::clicked, this, &TfrmPrintPreview::CloseButtonSearchClick);
    // A click on a result shows its page.
    connect(ListBoxSearchResult, &QListWidget::itemClicked, this, &TfrmPrintPreview::ListBoxSearchResultClick);
}

void TfrmPrintPreview::CriarProgresso()
{
    pnlProgress = new QWidget;
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setFixedHeight(65);
    Gauge = new QProgressBar;
    Gauge->setRange(0, 100);
    QPalette cores = Gauge->palette();
    cores.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    Gauge->setPalette(cores);
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancel->setFlat(true);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrintPreview::btnCancelClick);
    auto* layout = new QHBoxLayout(pnlProgress);
    layout->addWidget(Gauge, 1);
    layout->addWidget(btnCancel);
    pnlProgress->hide();

    Timer = new QTimer(this);
    // While the gauge panel shows, TimerTimer polls the progress as often as the event loop
    // allows.
    Timer->setInterval(1);
    connect(Timer, &QTimer::timeout, this, &TfrmPrintPreview::TimerTimer);
}

// ---- pages ----

void TfrmPrintPreview::showEvent(QShowEvent* event)
{
    // UpdateToolBar runs on every show; with no pages yet it only disables every button but
    // Fechar.
    QMainWindow::showEvent(event);
    UpdateToolBar();
    // produzido_ makes the report produce its pages once, however often the window is shown again.
    if (!produzido_) {
        produzido_ = true;
        // Once the window is on screen.
        QTimer::singleShot(0, this, &TfrmPrintPreview::ProduzirPaginas);
    }
}

void TfrmPrintPreview::ProduzirPaginas()
{
    // Its destructor runs whenever ProduzirPaginas leaves, also by an exception, so the producer's
    // hook is cleared and produzindo_ goes back to false in every case.
    struct Producao {
        TfrmPrintPreview& janela;
        ~Producao()
        {
            janela.relatorio_.Produtor().EntrePaginas = nullptr;
            janela.produzindo_ = false;
        }
    };
    const TTemplateCursorChanger<QWidget> ocupado(*this, Qt::BusyCursor);
    produzindo_ = true;
    const Producao producao{*this};
    // The window stays usable, and shows each page, while the rest are made.
    relatorio_.Produtor().EntrePaginas = [] { QCoreApplication::processEvents(); };
    relatorio_.Produzir([this](TPagina&& pagina) {
        // Set when a file was opened during production: the pages still arriving belong to the
        // report that was replaced, so they are dropped.
        if (producaoDescartada_)
            return;
        // The first page brings the producer's sheet, which may differ from the one the report
        // gave when the window was built, so the view is reset with it before the page is added.
        if (paginas_.empty()) {
            folha_ = relatorio_.Produtor().Folha();
            QRPreview->MostrarPaginas(paginas_, folha_);
        }
        paginas_.push_back(std::move(pagina));
        // Only the page in view is painted: a page that arrives behind it
        // changes nothing on the screen.
        if (QRPreview->PageNumber() == static_cast<int>(paginas_.size()))
            QRPreview->Atualizar();
        UpdateToolBar();
    });
}

void TfrmPrintPreview::UpdateToolBar()
{
    // FPageCount follows paginas_; the page buttons and EditPageExit bound their moves by it.
    FPageCount = static_cast<int>(paginas_.size());
    if (FPageCount == 0) {
        EnabledToolBar(false);
        return;
    }
    EditPage->setText(QStringLiteral("1"));
    LabelLastPage->setText(QStringLiteral(" de ") + QString::number(FPageCount));
    int zoom = 0;
    // The box is rewritten only when it holds no number or a zoom other than the view's.
    if (!TryStrToInt(EditZoom->text().trimmed(), zoom) || zoom != QRPreview->Zoom())
        EditZoom->setText(QString::number(QRPreview->Zoom()));
    SaveAs->setVisible(relatorio_.PermiteSalvar());
    EnabledToolBar(true);
}

void TfrmPrintPreview::EnabledToolBar(bool enable)
{
    for (QAction* botao : botoes_)
        botao->setEnabled(enable);
    // Fechar stays usable whatever state the rest of the bar is in.
    ClosePreview->setEnabled(true);
}

void TfrmPrintPreview::EnabledProgressBar(bool show)
{
    // Events are processed before and after the change so the panel appears or disappears at once,
    // even when the caller goes on to long work without returning to the loop.
    QCoreApplication::processEvents();
    if (show)
        Timer->start();
    else
        Timer->stop();
    Gauge->setValue(0);
    pnlProgress->setVisible(show);
    // The bar is disabled while the gauge shows and enabled again when it hides.
    EnabledToolBar(!show);
    QCoreApplication::processEvents();
}

void TfrmPrintPreview::TimerTimer()
{
    // While an action runs under ComProgresso the gauge follows andamento_; otherwise it follows
    // page production.
    const int progresso = ocupado_ ? andamento_.Progresso() : relatorio_.Produtor().Progresso();
    // The bar moves only at multiples of 5: 35 is shown, while 37 leaves the bar at the last value
    // shown.
    if (progresso % 5 == 0) {
        Gauge->setValue(progresso);
        QCoreApplication::processEvents();
    }
}

template <class Acao>
void TfrmPrintPreview::ComProgresso(Acao&& acao)
{
    andamento_.Reiniciar();
    // The gauge repaints and "Cancelar" is heard between the steps.
    andamento_.EntrePassos = [] { QCoreApplication::processEvents(); };
    // ocupado_ is set before the panel shows, so TimerTimer reads andamento_ and btnCancelClick
    // cancels the action rather than the production.
    ocupado_ = true;
    EnabledProgressBar(true);
    // The guard restores the bar and hides the panel also when acao throws.
    const auto fim = qScopeGuard([this] {
        ocupado_ = false;
        andamento_.EntrePassos = nullptr;
        EnabledProgressBar(false);
    });
    acao();
}

// ---- zoom ----

void TfrmPrintPreview::ZoomFitClick()
{
    // The view computes the zoom that fits and the box shows it.
    EditZoom->setText(QString::number(QRPreview->AjustarPagina()));
}

void TfrmPrintPreview::ZoomToWidthClick()
{
    EditZoom->setText(QString::number(QRPreview->AjustarLargura()));
}

void TfrmPrintPreview::Zoom100Click()
{
    QRPreview->SetZoom(100);
    EditZoom->setText(QStringLiteral("100"));
}

void TfrmPrintPreview::ZoomInClick()
{
    // One step is 10 points, capped at FMaxZoom, so 95 becomes 105 unless the cap is lower; a box
    // holding no number throws from NumeroDe before the zoom changes.
    EditZoom->setText(QString::number(std::min(NumeroDe(*EditZoom, QRPreview->Zoom()) + 10, FMaxZoom)));
    UpdateZoom();
}

void TfrmPrintPreview::ZoomOutClick()
{
    EditZoom->setText(QString::number(std::max(NumeroDe(*EditZoom, QRPreview->Zoom()) - 10, FMinZoom)));
    UpdateZoom();
}

void TfrmPrintPreview::EditZoomExit()
{
    // An empty box is left empty and the zoom stays as it is.
    if (EditZoom->text().isEmpty())
        return;
    const int zoom = NumeroDe(*EditZoom, QRPreview->Zoom());
    // An out-of-range value is written back as the nearest bound before UpdateZoom reads the box.
    if (zoom < FMinZoom)
        EditZoom->setText(QString::number(FMinZoom));
    else if (zoom > FMaxZoom)
        EditZoom->setText(QString::number(FMaxZoom));
    UpdateZoom();
}

void TfrmPrintPreview::UpdateZoom()
{
    // The box is read again, so whatever the callers wrote there is the zoom applied.
    QRPreview->SetZoom(NumeroDe(*EditZoom, QRPreview->Zoom()));
}

// ---- page moves ----

void TfrmPrintPreview::MostrarPagina(int numero)
{
    // The box and the view are set together to keep them in step.
    EditPage->setText(QString::number(numero));
    QRPreview->SetPageNumber(numero);
}

void TfrmPrintPreview::FirstPageClick()
{
    MostrarPagina(1);
}

void TfrmPrintPreview::LastPageClick()
{
    MostrarPagina(FPageCount);
}

void TfrmPrintPreview::PriorPageClick()
{
    if (EditPage->text() == QStringLiteral("1"))
        return;
    // The box takes one less than the number it holds, while the view steps back on its own count.
    EditPage->setText(QString::number(NumeroDe(*EditPage, QRPreview->PageNumber()) - 1));
    QRPreview->PaginaAnterior();
}

void TfrmPrintPreview::NextPageClick()
{
    const int numero = NumeroDe(*EditPage, QRPreview->PageNumber());
    // On the last page, or past it, nothing moves.
    if (numero >= FPageCount)
        return;
    EditPage->setText(QString::number(numero + 1));
    QRPreview->ProximaPagina();
}

void TfrmPrintPreview::EditPageExit()
{
    if (EditPage->text().isEmpty())
        return;
    // The typed page is clamped to the pages there are: with 12 pages, 40 shows page 12 and 0
    // shows page 1; with no pages yet, page 1.
    MostrarPagina(std::clamp(NumeroDe(*EditPage, QRPreview->PageNumber()), 1, std::max(1, FPageCount)));
}

void TfrmPrintPreview::ListBoxSearchResultClick()
{
    const QListWidgetItem* resultado = ListBoxSearchResult->currentItem();
    // No current row, the 0 stored by the "No matching text" row, or a page beyond the list (after
    // a file with fewer pages was opened) all show page 1.
    int numero = resultado ? resultado->data(kPaginaDoResultado).toInt() : 1;
    if (numero <= 0 || numero > static_cast<int>(paginas_.size()))
        numero = 1;
    MostrarPagina(numero);
}

// ---- search ----

void TfrmPrintPreview::SearchTextClick()
{
    // Opening the panel starts a fresh search with an empty text and case ignored; the bar stays
    // disabled until CloseButtonSearchClick.
    ListBoxSearchResult->clear();
    SearchText->setEnabled(false);
    PanelSearchText->show();
    EditText->clear();
    EditText->setFocus();
    CheckMatchCase->setChecked(false);
    EnabledToolBar(false);
}

void TfrmPrintPreview::SearchButtonClick()
{
    SearchButton->setEnabled(false);
    CloseButtonSearch->setEnabled(false);
    // The buttons come back also if the search throws.
    const auto reativar = qScopeGuard([this] {
        SearchButton->setEnabled(true);
        CloseButtonSearch->setEnabled(true);
    });
    ListBoxSearchResult->clear();
    const auto resultado = [this](const QString& texto, int pagina) {
        auto* linha = new QListWidgetItem(texto, ListBoxSearchResult);
        linha->setData(kPaginaDoResultado, pagina);
    };
    const QString procurado = EditText->text();
    const bool coincidir = CheckMatchCase->isChecked();
    // Pages are scanned in order, so the list holds one row per matching page, sorted by page
    // number.
    for (size_t i = 0; i < paginas_.size(); ++i)
        if (PaginaContemTexto(paginas_[i], procurado, coincidir))
            resultado(QStringLiteral("Page ") + QString::number(i + 1), static_cast<int>(i + 1));
    if (ListBoxSearchResult->count() == 0)
        resultado(QStringLiteral("No matching text"), 0);
}

void TfrmPrintPreview::CloseButtonSearchClick()
{
    PanelSearchText->hide();
    SearchText->setEnabled(true);
    EnabledToolBar(true);
}

// ---- printing, saving, opening ----

void TfrmPrintPreview::PrintDirectClick()
{
    // Prints every page with the current printer settings, with no dialog; andamento_ feeds the
    // gauge and receives Cancelar.
    ComProgresso([this] { ImprimirPaginas(impressora_, folha_, paginas_, &andamento_); });
}

void TfrmPrintPreview::PrintConfigClick()
{
    EnabledToolBar(false);
    // Guards run in reverse order: the zoom goes back to 100 first, then the bar is enabled again.
    const auto fim = qScopeGuard([this] { EnabledToolBar(true); });
    // The view goes back to the real size whatever the user answered.
    const auto tamanhoReal = qScopeGuard([this] { Zoom100Click(); });
    // Pages opened from a file are not this report's.
    if (ConfigurarImpressora(impressora_) && !paginasDeArquivo_)
        relatorio_.OpcoesImpressora = OpcoesDe(impressora_);
}

void TfrmPrintPreview::SaveAsClick()
{
    // The proposed name comes from the sheet's title and the report's folder.
    const QFileInfo proposto(ArquivoProposto(folha_.titulo, relatorio_.Pasta()));
    const std::optional<TArquivoEscolhido> escolha =
        EscolherArquivo({true, QStringLiteral("Salvar como"), FiltrosQt(FiltroSalvarComo()), QStringLiteral("QRP"),
                         proposto.absolutePath(), proposto.fileName()});
    if (!escolha)
        return;
    const auto& exportadores = ExportadoresRegistrados();
    // DialogoArquivo numbers filters from 1, with 0 for none: filters 0 and 1 give a negative
    // index and the saved-report format, filter 2 the first registered exporter, filter 3 the
    // second, and so on.
    const int outro = escolha->filtro - 2;
    if (outro >= static_cast<int>(exportadores.size()))
        throw Exception(QStringLiteral("Formato de arquivo desconhecido."));
    QString arquivo = escolha->arquivo;
    const TRegistroExportador& formato =
        FormatoParaSalvar(arquivo, outro < 0 ? FormatoRelatorioSalvo() : exportadores[static_cast<size_t>(outro)]);
    std::unique_ptr<TCredencial> credencial;
    // The signing flag arrives only for a PDF filter; the extension is checked again on the format
    // finally chosen.
    if (escolha->assinar) {
        if (formato.extensao.compare(kExtensaoPdf, Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Somente o PDF pode ser assinado digitalmente."));
        // A proposal's own pages are signed for its supplier.
        TEscolhaCertificado::Pergunta pergunta;
        // Only a proposal whose pages were produced here gets PerguntaCnpjDiferente as its
        // question; pages opened from a file leave pergunta empty.
        if (auto* proposta = dynamic_cast<TrelPropos*>(&relatorio_); proposta && !paginasDeArquivo_)
            pergunta = [proposta](const TDadosCertificado& dados) {
                return PerguntaCnpjDiferente(proposta->Proposta(), dados);
            };
        AutoCreate<TfrmCertificado> certificado(std::move(pergunta), this);
        // Cancelling the certificate dialog cancels the save, and no file is written.
        if (certificado->exec() != QDialog::Accepted)
            return;
        // The credential is moved out so it lives past the block in which the dialog is held.
        credencial = std::move(certificado->credencial);
    }
    // The lambda takes everything by reference; it runs at once inside ComProgresso, while these
    // locals still exist.
    ComProgresso([&] {
        // The mark goes under the proposal's signature line, or at the foot
        // of the last page of a report without one.
        const std::unique_ptr<TExportador> exportador =
            credencial ? std::make_unique<TExportadorPdfAssinado>(arquivo, TvoGravacaoSegura::Nome::DoUsuario,
                                                                  *credencial, &TrelPropos::LugarDaMarcaDeAssinatura)
                       : CreateInstance(formato.classe, arquivo);
        ExportarPaginas(folha_, paginas_, *exportador, &andamento_);
    });
}

void TfrmPrintPreview::OpenFileClick()
{
    const std::optional<TArquivoEscolhido> escolha =
        EscolherArquivo({false, QStringLiteral("Abrir relatório"), {QStringLiteral("QuickReport file (*.QRP)")},
                         QStringLiteral("QRP"), relatorio_.Pasta(), {}});
    if (!escolha)
        return;
    ComProgresso([&] {
        // The check runs inside ComProgresso, so the warning appears with the gauge panel up and
        // the guard then restores the bar.
        if (!QFileInfo::exists(escolha->arquivo)) {
            MsgAviso(QStringLiteral("File does not exist"));
            return;
        }
        // The file is read completely before anything is replaced, so a read that throws leaves
        // the current pages in view.
        TRelatorioSalvo salvo = LerRelatorioSalvo(escolha->arquivo, &andamento_);
        // While pages are still being produced, the producer is told to stop and ProduzirPaginas
        // drops any page it still hands over, so the file's pages are not mixed with the report's.
        if (produzindo_) {
            relatorio_.Produtor().Cancelar();
            producaoDescartada_ = true;
        }
        paginas_ = std::move(salvo.paginas);
        folha_ = salvo.folha;
        // From now on printer options are not copied back to the report, and signing asks no
        // proposal question.
        paginasDeArquivo_ = true;
        QRPreview->MostrarPaginas(paginas_, folha_);
        UpdateToolBar();
    });
}

void TfrmPrintPreview::ClosePreviewClick()
{
    close();
}

void TfrmPrintPreview::CopyPageClick()
{
    // Nothing is copied when no page is in view.
    if (const TPagina* pagina = QRPreview->PaginaEmVista())
        QApplication::clipboard()->setMimeData(CopiaDaPagina(*pagina, folha_, logicalDpiX()));
}

void TfrmPrintPreview::PreviewCancelClick()
{
    // Stops page production; the pages already received stay in paginas_.
    relatorio_.Produtor().Cancelar();
}

void TfrmPrintPreview::btnCancelClick()
{
    // The gauge's Cancelar stops whatever is running: the print, save or open when ocupado_ is
    // set, page production otherwise.
    if (ocupado_)
        andamento_.Cancelar();
    else
        relatorio_.Produtor().Cancelar();
}

std::optional<TArquivoEscolhido> TfrmPrintPreview::DialogoArquivo(const TPedidoArquivo& pedido)
{
    QFileDialog dialogo(this, pedido.titulo);
    // The Qt dialog is used instead of the platform's, so its layout can take the signing box
    // added below.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dialogo.setAcceptMode(pedido.salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(pedido.salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.setNameFilters(pedido.filtros);
    dialogo.setDefaultSuffix(pedido.sufixoPadrao);
    if (!pedido.pasta.isEmpty())
        dialogo.setDirectory(pedido.pasta);
    if (!pedido.nomeProposto.isEmpty())
        dialogo.selectFile(pedido.nomeProposto);
    // A name typed without an extension takes the chosen format's.
    connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
            [&dialogo](const QString& filtro) { dialogo.setDefaultSuffix(ExtensaoDoFiltro(filtro)); });
    dialogo.setSizeGripEnabled(true);
    // Only a PDF can be signed: the box follows the format chosen.
    QCheckBox* assinar = nullptr;
    // The box is added only when saving and only when the dialog's layout is a grid; otherwise
    // assinar stays null and the result never asks for a signature.
    if (auto* grade = qobject_cast<QGridLayout*>(dialogo.layout()); grade && pedido.salvar) {
        assinar = new QCheckBox(QStringLiteral("Assinar digitalmente"));
        assinar->setObjectName(QStringLiteral("cbAssinar"));
        grade->addWidget(assinar, grade->rowCount(), 0, 1, grade->columnCount());
        const auto assinavel = [assinar](const QString& filtro) {
            assinar->setEnabled(ExtensaoDoFiltro(filtro).compare(kExtensaoPdf, Qt::CaseInsensitive) == 0);
        };
        // Set once for the filter already selected, since filterSelected fires only on a change.
        assinavel(dialogo.selectedNameFilter());
        connect(&dialogo, &QFileDialog::filterSelected, assinar, assinavel);
    }
    if (ExecutarDialogo(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter is returned 1-based, or 0 when its name is not in the list; signing counts only
    // when the box is enabled and checked, so a box checked under PDF and then disabled by another
    // format is ignored.
    return TArquivoEscolhido{dialogo.selectedFiles().constFirst(),
                             static_cast<int>(pedido.filtros.indexOf(dialogo.selectedNameFilter())) + 1,
                             assinar && assinar->isEnabled() && assinar->isChecked()};
}

bool TfrmPrintPreview::DialogoImpressora(QPrinter& impressora)
{
    QPrintDialog dialogo(&impressora, this);
    // Qt proposes the title as the name of a PDF printed to a file, in the
    // current folder: a title with "/" in it names a folder that is not
    // there. The dialog's name box is found by the name Qt gives it.
    if (impressora.outputFileName().isEmpty())
        if (auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("filename")))
            nome->setText(ArquivoPdfProposto(folha_.titulo, relatorio_.Pasta()));
    return ExecutarDialogo(dialogo) == QDialog::Accepted;
}

// ---- keys and closing ----

bool TfrmPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl with the wheel anywhere inside the view zooms; the filter sees it because it is
    // installed on the application.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && QRPreview->isAncestorOf(static_cast<QWidget*>(watched)))
        return RodaComCtrl(event);
    // Leaving either number box applies what was typed, and false lets the focus change go on; a
    // non-number there makes NumeroDe restore the box and throw.
    if (event->type() == QEvent::FocusOut) {
        if (watched == EditZoom)
            EditZoomExit();
        else if (watched == EditPage)
            EditPageExit();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* controle = static_cast<QWidget*>(watched);
    // A key the focused control ignored travels on to its parents: it was
    // seen already.
    QWidget* foco = QApplication::focusWidget();
    // Keys of other windows are left alone, and within this one only the event of the focused
    // control, or of the window itself when nothing has focus, goes on to FormKeyDown.
    if (controle->window() != this || (foco ? controle != foco : controle != this))
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(event);
    // The zoom keys are the window's, also in a text box, which would
    // otherwise take the "+" too.
    return FormKeyDown(tecla->key(), tecla->modifiers());
}

bool TfrmPrintPreview::RodaComCtrl(QEvent* event)
{
    const auto* roda = static_cast<QWheelEvent*>(event);
    // Without Ctrl, or with a purely horizontal turn, the wheel scrolls as usual.
    if (!(roda->modifiers() & Qt::ControlModifier) || roda->angleDelta().y() == 0)
        return false;
    Clicar(roda->angleDelta().y() > 0 ? ZoomIn : ZoomOut);
    return true;
}

// As a click on the button: nothing while it is disabled.
void TfrmPrintPreview::Clicar(QAction* botao)
{
    if (botao->isEnabled())
        botao->trigger();
}

bool TfrmPrintPreview::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    // Zooming takes Ctrl with the keypad's "+" or "-"; the same keys in the main block fall
    // through to the control.
    const bool ctrlNoTeclado = (modificadores & Qt::ControlModifier) && (modificadores & Qt::KeypadModifier);
    switch (tecla) {
    // The page keys press the page buttons but return false, so the focused control gets the key
    // as well.
    case Qt::Key_PageUp:
        Clicar(PriorPage);
        break;
    case Qt::Key_PageDown:
        Clicar(NextPage);
        break;
    case Qt::Key_End:
        Clicar(LastPage);
        break;
    case Qt::Key_Home:
        Clicar(FirstPage);
        break;
    case Qt::Key_Plus:
        if (ctrlNoTeclado) {
            Clicar(ZoomIn);
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (ctrlNoTeclado) {
            Clicar(ZoomOut);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TfrmPrintPreview::closeEvent(QCloseEvent* event)
{
    // The report is still handing pages over to this window, or they are
    // being printed or saved.
    if (produzindo_ || ocupado_) {
        // Ignoring the event keeps the window open; the user can close it again once the work
        // ends.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // When the window was shown by ShowPreview, closing ends its event loop.
    if (modal_)
        modal_->quit();
}

int TfrmPrintPreview::ShowPreview()
{
    setWindowModality(Qt::ApplicationModal);
    // The whole screen also where no window manager maximises windows.
    if (const QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    showMaximized();
    // A local loop holds ShowPreview until closeEvent quits it; modal_ points at the loop only
    // while it runs.
    QEventLoop laco;
    modal_ = &laco;
    laco.exec();
    modal_ = nullptr;
    // The result is always mrOk, whatever was done in the window.
    return mrOk;
}
