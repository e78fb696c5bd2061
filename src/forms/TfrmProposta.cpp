/*
 * Edits a bid proposal file. A file is picked through the path box, the file dialog or the
 * recent-files menu, then locked or opened read-only, loaded into `proposta`, and shown as
 * read-only header boxes, a lots grid and an editable items grid, each bound to the proposal's
 * datasets. The proposal reports back through callbacks set in the constructor: changed state, lot
 * total and priced-item count. These enable saving and signing and fill the items page's bar.
 * Saving, printing, signing, supplier data, spreadsheet and history commands go through dialogs
 * and helper objects. The constructor builds the top, the pages and the footer in that order, and
 * FormCreate then puts everything in the empty state.
 */
#include "TfrmProposta.h"

#include "AutoCreate.h"
#include "ExecutarDialogo.h"
#include "RegistroHistorico.h"
#include "TComandosHistorico.h"
#include "TComandosPlanilha.h"
#include "TfrmAssinarProposta.h"
#include "TfrmRelPropos.h"

#include "DataPorExtenso.h"
#include "GravarPelaTela.h"
#include "Messages.h"
#include "SetIsInformation.h"
#include "TArquivosRecentes.h"
#include "TCampoVinculado.h"
#include "TDataSetModel.h"
#include "TDisposicaoJanela.h"
#include "TGrade.h"
#include "TTravaArquivo.h"
#include "TfrmDetalheProduto.h"
#include "TfrmFornecedor.h"
#include "TfrmPesquisaItens.h"
#include "Versao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

TfrmProposta* frmProposta = nullptr;

namespace {

// Heights of the top panel. The first is for the path line alone; the second is for after a load,
// when the header boxes and the legend are shown. FormCreate and edtArquivoPropertiesChange switch
// between them.
constexpr int kAlturaTopoVazio = 52;
constexpr int kAlturaTopoCarregado = 113;

// Asked by PodeTrocarDeArquivo, only when the loaded proposal has unsaved changes.
const QString kPerguntaOutroArquivo =
    QStringLiteral("Tem certeza que deseja selecionar outro arquivo e perder todas as alterações não salvas ?");
// "[*]" is where Qt marks unsaved changes.
const QString kTitulo = QStringLiteral("Emissão de Proposta[*]");
// Asked by PodeSairComAlteracoes when the window is closed with unsaved changes.
const QString kPerguntaGravarAoSair = QStringLiteral("Deseja gravar as alterações da proposta antes de sair?");

// Background of the items grid's read-only columns. The yellow both marks highlighted item rows
// and fills the legend swatch, so the legend always shows the rows' colour.
const QColor kCinzaDesabilitado(0xE0, 0xE0, 0xE0);
const QColor kAmareloExigeRegistro(Qt::yellow);

// One column of the items grid: its dataset field, an optional header (nullptr passes an empty
// title), whether its cells can be typed, and its starting width in pixels.
struct ColunaProduto {
    const char* campo;
    const char* titulo;
    bool editavel;
    int largura;
};

// The items grid in display order; the two flags last, hidden, only for
// the highlight.
const ColunaProduto kColunasProduto[] = {
    {"ITEM", "Item", false, 40},
    {"NOMEPRODUTO", nullptr, false, 160},
    {"QTDE", nullptr, false, 70},
    {"UNIDADE", nullptr, false, 40},
    {"PRECOMAXIMO", nullptr, false, 85},
    {"MARCA", nullptr, true, 110},
    {"MODELO", nullptr, true, 110},
    {"PRECOUNITARIO", nullptr, true, 90},
    {"REGISTROANVISA", "Registro Anvisa", true, 85},
    {"CNPJFABRICANTE", nullptr, true, 90},
    {"TOTAL", nullptr, false, 90},
    {"FLAGEXIGEREGISTROANVISA", "ExigeRegistroAnvisa", false, 0},
    {"FLAGEXIGECNPJFABRICANTE", "ExigeCnpjFabricante", false, 0},
};
// The leading entries of kColunasProduto that get a width and stay visible, up to TOTAL. Every
// entry after them is hidden in CriarPaginas, so a new visible column must go before the flags and
// raise this count.
constexpr int kColunasProdutoVisiveis = 11;
// Short of room, the texts give up width before the item total is pushed
// out of sight: the name first, then brand and model.
constexpr int kLarguraMinimaNome = 80;
// Minimum widths handed to EsticarColuna for the name column and for the brand and model columns.
constexpr int kLarguraMinimaMarcaModelo = 70;

// Index of a field in kColunasProduto, which is also its model column because the model's columns
// are built from that table in order. For example, "MARCA" gives 5 and "PRECOUNITARIO" gives 7. A
// field not in the table gives 13, the number of entries.
int ColunaDoCampo(const QString& campo)
{
    const auto coluna = std::find_if(std::begin(kColunasProduto), std::end(kColunasProduto),
                                     [&campo](const ColunaProduto& c) { return campo == QLatin1String(c.campo); });
    // The iterator distance is the index; find_if returns the end on no match, hence the entry
    // count.
    return static_cast<int>(coluna - std::begin(kColunasProduto));
}

QIcon IconeReticencias()
{
    // A 16-pixel transparent square with "..." centred on it, used as the path box's trailing
    // button.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

// Places a caption on row 0 and its box on row 1 of the header grid, in the given column. The
// caption becomes the box's buddy, so the caption's mnemonic moves focus to the box.
QLineEdit* CaixaCabecalho(QGridLayout* grade, int coluna, QLabel* rotulo, const char* nome)
{
    auto* caixa = new QLineEdit;
    caixa->setObjectName(QString::fromLatin1(nome));
    rotulo->setBuddy(caixa);
    grade->addWidget(rotulo, 0, coluna);
    grade->addWidget(caixa, 1, coluna);
    SetIsInformation(caixa, true);
    return caixa;
}

// Settings shared by both grids: single whole-row selection, 22-pixel rows, then PrepararGrade.
// The items grid overrides the selection behaviour afterwards.
QTableView* Grade(QTableView* grade, const char* nome)
{
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->setDefaultSectionSize(22);
    PrepararGrade(*grade);
    return grade;
}

// A panel that gives way (cede) is as wide as the bar lets it be, up to its
// width.
QLabel* Painel(QStatusBar* barra, const QString& texto, int largura, Qt::Alignment alinhamento, bool cede = false)
{
    auto* painel = new QLabel(texto);
    painel->setAlignment(alinhamento | Qt::AlignVCenter);
    // A fixed panel keeps its width. A yielding panel gets stretch 1 in the bar and only a maximum
    // width, so it is the one that narrows when the bar is short of room.
    if (cede)
        painel->setMaximumWidth(largura);
    else
        painel->setFixedWidth(largura);
    barra->addWidget(painel, cede ? 1 : 0);
    return painel;
}

} // namespace

// The widgets are built first because the callbacks, shortcuts and focus watcher below refer to
// them. FormCreate then resets everything to the no-file state, and the saved layout is restored
// last, once both grids exist with their columns.
TfrmProposta::TfrmProposta(const QString& arquivoInicial, QWidget* parent)
    : QWidget(parent), arquivoInicial_(arquivoInicial)
{
    setObjectName(QStringLiteral("frmProposta"));
    setWindowTitle(kTitulo);
    resize(984, 562);
    // Centres the window in the primary screen's available area; with no screen the window keeps
    // Qt's placement.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    CriarTopo();
    CriarPaginas();
    CriarRodape();

    // Top panel, then the pages taking all spare height, then the button row, then the status bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pgProposta, 1);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(6, 6, 6, 6);
    // Not the page's spacing of none, which a nested layout would inherit.
    botoes->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    botoes->addWidget(btnFornecedor);
    // The history's menu button sits against its command.
    auto* historico = new QHBoxLayout;
    historico->setSpacing(0);
    historico->addWidget(comandosHistorico->btnHistorico);
    historico->addWidget(comandosHistorico->btnOpcoesHistorico);
    botoes->addLayout(historico);
    for (QPushButton* botao : {btnGravar, btnImprimir, btnFechar})
        botoes->addWidget(botao);
    botoes->addStretch();
    layout->addLayout(botoes);
    layout->addWidget(StatusBar);

    // The link lets the header dataset call DataEvent, which keeps the licitation number's caption
    // in step with the loaded header.
    proposta.dsHeader.AddLink(this);
    // On each change of the modified state, Gravar is enabled only for a writable file, the "[*]"
    // title mark is set or cleared, and the signing button is re-evaluated.
    proposta.OnAlteradaChange = [this](bool alterada) {
        btnGravar->setEnabled(alterada && !somenteLeitura_);
        setWindowModified(alterada);
        MostrarAssinar();
    };
    // Panel 2 is the right-aligned panel that follows the "Preço Total do Lote:" caption.
    proposta.OnTotalLote = [this](const QString& total) { sbTotalizadorPanels[2]->setText(total); };
    proposta.OnItensCotados = [this](const QString& texto) { lblItensCotados->setText(texto); };
    // Ctrl+F, the help key and F3 belong to the whole window and act only once a proposal is
    // loaded and the cell being typed has been posted.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this,
            &TfrmProposta::PesquisarItens);
    AtenderAjuda(*this);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            &TfrmProposta::IrParaProximoSemPreco);
    // F4 belongs to the items grid, also while a cell is being typed.
    connect(new QShortcut(QKeySequence(Qt::Key_F4), grdProduto, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, comandosHistorico, &TComandosHistorico::MostrarHistoricoDoItem);
    // Posts the item row when the focus leaves the items grid or its cell editor. A move into the
    // grid clears a deferred exit, and a move out of it, or any move while an exit is deferred,
    // runs grdProdutoExit. The connection is kept in saidaDaGrade_ so the destructor can cut it.
    saidaDaGrade_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* depois) {
        const auto naGrade = [this](QWidget* w) { return w && (w == grdProduto || grdProduto->isAncestorOf(w)); };
        if (naGrade(depois))
            saidaAdiada_ = false;
        else if (naGrade(antes) || saidaAdiada_)
            grdProdutoExit();
    });

    FormCreate();
    edtArquivo->setFocus();
    // The layout keeper is given both grids, so their column widths are restored here and saved
    // again by closeEvent.
    disposicao_ = std::make_unique<TDisposicaoJanela>(*this, std::vector<QTableView*>{grdLote, grdProduto});
    disposicao_->Restaurar();
}

TfrmProposta::~TfrmProposta()
{
    // Focus moves while the widgets go away; the window can no longer answer.
    disconnect(saidaDaGrade_);
    // The path box's editingFinished would otherwise try to load a file from a window being torn
    // down.
    disconnect(edtArquivo, nullptr, this, nullptr);
    // The callbacks are cleared because the proposal could otherwise call into widgets that are
    // already gone.
    proposta.OnAlteradaChange = nullptr;
    proposta.OnTotalLote = nullptr;
    proposta.OnItensCotados = nullptr;
    proposta.dsHeader.RemoveLink(this);
    // The grids' models watch the proposal's tables: they go first.
    delete pgProposta;
    proposta.mdProdutos.Close();
}

void TfrmProposta::CriarTopo()
{
    // The top panel's height is fixed, and FormCreate and a successful load switch it between the
    // two constants.
    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* topo = new QVBoxLayout(pnlTop);
    topo->setContentsMargins(8, 4, 8, 4);
    topo->setSpacing(2);

    auto* lblArquivo = new QLabel(QStringLiteral("Arquivo de Proposta"));
    edtArquivo = new QLineEdit;
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    lblArquivo->setBuddy(edtArquivo);
    // The trailing "..." action opens the file dialog. Its shortcut is the platform's Open key,
    // and the tooltip shows that key in the platform's own notation.
    edtArquivoBotao = edtArquivo->addAction(IconeReticencias(), QLineEdit::TrailingPosition);
    // The button takes no focus; the keyboard reaches it by its shortcut.
    edtArquivoBotao->setShortcut(QKeySequence::Open);
    edtArquivoBotao->setToolTip(QStringLiteral("Selecionar o arquivo de proposta (%1)")
                                    .arg(edtArquivoBotao->shortcut().toString(QKeySequence::NativeText)));
    connect(edtArquivoBotao, &QAction::triggered, this, &TfrmProposta::edtArquivoPropertiesButtonClick);
    // editingFinished fires on Enter and when the box loses the focus, so typing a path and
    // leaving the box tries to open it.
    connect(edtArquivo, &QLineEdit::editingFinished, this, &TfrmProposta::edtArquivoExit);
    // The signing and spreadsheet commands sit in the free end of the label's line.
    comandosPlanilha = new TComandosPlanilha(proposta, [this] { return proposta.Arquivo(); }, this);
    // Matching the label's height keeps the buttons from making the label's line taller.
    comandosPlanilha->btnPlanilha->setFixedHeight(lblArquivo->sizeHint().height());
    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(lblArquivo);
    linhaArquivo->addStretch(1);
    btnAssinar = new QToolButton(this);
    btnAssinar->setObjectName(QStringLiteral("btnAssinar"));
    btnAssinar->setText(QStringLiteral("&Assinar proposta..."));
    btnAssinar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnAssinar->setAutoRaise(true);
    btnAssinar->setFixedHeight(lblArquivo->sizeHint().height());
    connect(btnAssinar, &QToolButton::clicked, this, &TfrmProposta::btnAssinarClick);
    linhaArquivo->addWidget(btnAssinar);
    linhaArquivo->addWidget(comandosPlanilha->btnPlanilha);
    setTabOrder(btnAssinar, comandosPlanilha->btnPlanilha);
    topo->addLayout(linhaArquivo);

    btnRecentes = new QToolButton(this);
    btnRecentes->setObjectName(QStringLiteral("btnRecentes"));
    btnRecentes->setArrowType(Qt::DownArrow);
    btnRecentes->setPopupMode(QToolButton::InstantPopup);
    // Like the path box's own button, reached from the box by its key.
    btnRecentes->setFocusPolicy(Qt::NoFocus);
    // Alt+Down opens the recent-files menu only while the path box has the focus, since the
    // shortcut's context is that widget alone.
    const QKeySequence teclaRecentes(Qt::ALT | Qt::Key_Down);
    btnRecentes->setToolTip(
        QStringLiteral("Arquivos recentes (%1)").arg(teclaRecentes.toString(QKeySequence::NativeText)));
    mnuRecentes = new QMenu(btnRecentes);
    mnuRecentes->setObjectName(QStringLiteral("mnuRecentes"));
    mnuRecentes->setToolTipsVisible(true);
    // The menu is rebuilt on each opening, so it always shows the stored list as it is at that
    // moment.
    connect(mnuRecentes, &QMenu::aboutToShow, this, &TfrmProposta::MontarMenuRecentes);
    btnRecentes->setMenu(mnuRecentes);
    connect(new QShortcut(teclaRecentes, edtArquivo, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            btnRecentes, &QToolButton::showMenu);
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->setSpacing(0);
    linhaCaminho->addWidget(edtArquivo);
    linhaCaminho->addWidget(btnRecentes);
    topo->addLayout(linhaCaminho);

    // One dialog for the window's whole life, so it keeps its last folder between uses unless
    // edtArquivoPropertiesButtonClick moves it.
    odArquivo = new QFileDialog(this);
    odArquivo->setObjectName(QStringLiteral("odArquivo"));
    odArquivo->setFileMode(QFileDialog::ExistingFile);
    // "*" rather than "*.*", which hides names without a dot here.
    odArquivo->setNameFilter(QStringLiteral("Licitações (*.ovl);;Todos (*)"));

    pnlCabecalho = new QWidget;
    auto* grade = new QGridLayout;
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setVerticalSpacing(1);
    lblNumeroLicitacao = new QLabel(QStringLiteral("Nº Licitação"));
    lblNumeroLicitacao->setObjectName(QStringLiteral("lblNumeroLicitacao"));
    edtEntidade = CaixaCabecalho(grade, 0, new QLabel(QStringLiteral("Entidade")), "edtEntidade");
    edtNumeroLicitacao = CaixaCabecalho(grade, 1, lblNumeroLicitacao, "edtNumeroLicitacao");
    edtExercicio = CaixaCabecalho(grade, 2, new QLabel(QStringLiteral("Exercício")), "edtExercicio");
    edtModalidade = CaixaCabecalho(grade, 3, new QLabel(QStringLiteral("Modalidade")), "edtModalidade");
    edtTipoApuracao = CaixaCabecalho(grade, 4, new QLabel(QStringLiteral("Tipo da apuração")), "edtTipoApuracao");
    // Each header box is bound, read-only, to one field of the header dataset. The binding objects
    // are kept in caixasCabecalho_ as long as the window exists.
    const std::pair<QLineEdit*, const char*> vinculos[] = {
        {edtEntidade, "NOMEENTIDADE"}, {edtNumeroLicitacao, "CODLICITACAO"}, {edtExercicio, "EXERCICIO"},
        {edtModalidade, "DESCTIPOLICITACAO"}, {edtTipoApuracao, "DESCTIPOAPURACAO"},
    };
    for (const auto& [caixa, campo] : vinculos) {
        caixasCabecalho_.push_back(std::make_unique<TCampoVinculado>(*caixa, proposta.dsHeader, QString::fromLatin1(campo)));
        caixasCabecalho_.back()->SetSomenteLeitura(true);
    }
    // Only the entity column takes spare width; the other header boxes have fixed widths.
    grade->setColumnStretch(0, 1);
    edtNumeroLicitacao->setFixedWidth(80);
    edtExercicio->setFixedWidth(60);
    edtModalidade->setFixedWidth(220);
    edtTipoApuracao->setFixedWidth(200);

    // A 12-pixel yellow swatch that, with the text beside it, explains the highlighted item rows;
    // both stay hidden until a file loads.
    lblLegenda3 = new QLabel;
    lblLegenda3->setObjectName(QStringLiteral("lblLegenda3"));
    lblLegenda3->setFixedSize(12, 12);
    lblLegenda3->setAutoFillBackground(true);
    QPalette amarelo = lblLegenda3->palette();
    amarelo.setColor(QPalette::Window, kAmareloExigeRegistro);
    lblLegenda3->setPalette(amarelo);
    lblLegenda4 = new QLabel(QStringLiteral("- Item que requer registro Anvisa e/ou CNPJ fabricante"));
    lblLegenda4->setObjectName(QStringLiteral("lblLegenda4"));
    auto* legenda = new QHBoxLayout;
    legenda->addWidget(lblLegenda3);
    legenda->addWidget(lblLegenda4);
    legenda->addStretch();

    auto* cabecalho = new QVBoxLayout(pnlCabecalho);
    cabecalho->setContentsMargins(0, 2, 0, 0);
    cabecalho->setSpacing(2);
    cabecalho->addLayout(grade);
    cabecalho->addLayout(legenda);
    topo->addWidget(pnlCabecalho);
    topo->addStretch();
}

void TfrmProposta::CriarPaginas()
{
    pgProposta = new QTabWidget(this);
    pgProposta->setObjectName(QStringLiteral("pgProposta"));

    tsLote = new QWidget;
    tsLote->setObjectName(QStringLiteral("tsLote"));
    grdLote = Grade(new QTableView(tsLote), "grdLote");
    // Nothing to type in the lots: Tab goes on to the next control.
    grdLote->setTabKeyNavigation(false);
    // The lots grid shows three fields, none editable and with no titles or backgrounds of their
    // own; editing is also switched off in the view below.
    grdLoteModel_ = new TDataSetModel(proposta.dsLotes,
                                      {{QStringLiteral("CODLOTE"), {}, false, {}},
                                       {QStringLiteral("NOMELOTE"), {}, false, {}},
                                       {QStringLiteral("PRECOMAXIMOLOTE"), {}, false, {}}},
                                      grdLote);
    grdLote->setModel(grdLoteModel_);
    grdLote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLote->setColumnWidth(0, 125);
    grdLote->setColumnWidth(1, 712);
    grdLote->setColumnWidth(2, 125);
    // The lot name, column 1, is the column that is stretched, with 350 passed as its minimum.
    EsticarColuna(*grdLote, 1, 350);
    connect(grdLote, &QAbstractItemView::doubleClicked, this, &TfrmProposta::grdLoteDBTableViewDblClick);
    SincronizarLinhaAtual(*grdLote, *grdLoteModel_);
    auto* paginaLote = new QVBoxLayout(tsLote);
    paginaLote->addWidget(grdLote);
    pgProposta->addTab(tsLote, QStringLiteral("Lotes"));

    tsProduto = new QWidget;
    tsProduto->setObjectName(QStringLiteral("tsProduto"));
    grdProduto = Grade(CriarGradeDeEdicao(tsProduto), "grdProduto");
    std::vector<TDataSetColumn> colunas;
    // The model's columns follow kColunasProduto in order, which ColunaDoCampo relies on. Columns
    // that cannot be typed get the grey background.
    for (const ColunaProduto& coluna : kColunasProduto) {
        colunas.push_back({QString::fromLatin1(coluna.campo),
                           coluna.titulo ? QString::fromLatin1(coluna.titulo) : QString(), coluna.editavel,
                           coluna.editavel ? QBrush() : QBrush(kCinzaDesabilitado)});
    }
    grdProdutoModel_ = new TDataSetModel(proposta.dsProdutos, std::move(colunas), grdProduto);
    // Rows are styled by position. A row the proposal marks as highlighted gets yellow, and
    // nullopt leaves the default look.
    grdProdutoModel_->SetRowStyle([this](int position) -> std::optional<QBrush> {
        if (proposta.ProdutoDestacado(position))
            return QBrush(kAmareloExigeRegistro);
        return std::nullopt;
    });
    grdProduto->setModel(grdProdutoModel_);
    // A double click opens the description; typing or F2 edits the cell.
    grdProduto->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                | QAbstractItemView::SelectedClicked);
    // Undoes Grade's whole-row selection so that a single cell can be current and edited.
    grdProduto->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int coluna = 0; coluna < kColunasProdutoVisiveis; ++coluna)
        grdProduto->setColumnWidth(coluna, kColunasProduto[coluna].largura);
    for (int coluna = kColunasProdutoVisiveis; coluna < grdProdutoModel_->columnCount(); ++coluna)
        grdProduto->setColumnHidden(coluna, true);
    // For example, the name column 1 keeps at least 80 pixels, and brand column 5 and model column
    // 6 keep at least 70.
    EsticarColuna(*grdProduto, ColunaDoCampo(QStringLiteral("NOMEPRODUTO")), kLarguraMinimaNome,
                  {{ColunaDoCampo(QStringLiteral("MARCA")), kLarguraMinimaMarcaModelo},
                   {ColunaDoCampo(QStringLiteral("MODELO")), kLarguraMinimaMarcaModelo}});
    // The lots' handler only switches to the items page, and only when there are lots. The product
    // detail then opens when the lot has items.
    connect(grdProduto, &QAbstractItemView::doubleClicked, this, [this] {
        grdLoteDBTableViewDblClick();
        grdProdutoDBTableViewCellDblClick();
    });
    SincronizarLinhaAtual(*grdProduto, *grdProdutoModel_);

    sbTotalizador = new QStatusBar;
    sbTotalizador->setObjectName(QStringLiteral("sbTotalizador"));
    sbTotalizador->setSizeGripEnabled(false);
    // The empty first panel gives way to the count of priced items, which
    // grows with the lot, rather than widen the window.
    sbTotalizadorPanels = {Painel(sbTotalizador, QString(), 560, Qt::AlignLeft, true),
                           Painel(sbTotalizador, QStringLiteral("Preço Total do Lote:"), 110, Qt::AlignLeft),
                           Painel(sbTotalizador, QString(), 90, Qt::AlignRight),
                           Painel(sbTotalizador, QString(), 20, Qt::AlignLeft)};
    lblItensCotados = new QLabel;
    lblItensCotados->setObjectName(QStringLiteral("lblItensCotados"));
    // A permanent widget sits at the bar's right end; it shows the text from OnItensCotados.
    sbTotalizador->addPermanentWidget(lblItensCotados);
    auto* paginaProduto = new QVBoxLayout(tsProduto);
    paginaProduto->addWidget(grdProduto);
    paginaProduto->addWidget(sbTotalizador);
    pgProposta->addTab(tsProduto, QStringLiteral("Produtos/Serviços"));

    connect(pgProposta, &QTabWidget::currentChanged, this, &TfrmProposta::pgPropostaChange);
}

void TfrmProposta::CriarRodape()
{
    btnFornecedor = new QPushButton(QStringLiteral("Dados do &fornecedor"), this);
    btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
    // The history commands get a function that posts the cell being typed, so they can act on a
    // saved row and stop when posting fails.
    comandosHistorico = new TComandosHistorico(proposta, this, [this] { return ConcluirEdicaoDoItem(); });
    connect(comandosHistorico, &TComandosHistorico::NotaDoHistorico, this, &TfrmProposta::MostrarNaBarra);
    btnGravar = new QPushButton(QStringLiteral("&Gravar proposta"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir proposta"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new QPushButton(QStringLiteral("&Sair"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFornecedor, &QPushButton::clicked, this, &TfrmProposta::btnFornecedorClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmProposta::btnGravarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmProposta::btnImprimirClick);
    // Sair goes through closeEvent, and so through its questions about unsaved changes.
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    StatusBar = new QFrame(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto* paineis = new QHBoxLayout(StatusBar);
    paineis->setContentsMargins(0, 0, 0, 0);
    paineis->setSpacing(0);
    // One text per footer panel, in order; the loop indexes this array by the panel count, so it
    // needs at least that many entries.
    const QString textos[] = {DataPorExtenso(QDate::currentDate(), true),
                              QStringLiteral("Proposta Software - www.propostasoftware.com.br"),
                              QString::fromUtf8(kTextoVersao)};
    for (size_t i = 0; i < StatusBarPanels.size(); ++i) {
        auto* painel = new QLabel(textos[i]);
        painel->setAlignment(Qt::AlignCenter);
        painel->setFrameShape(QFrame::Panel);
        painel->setFrameShadow(QFrame::Sunken);
        // The bar decides the width alone, so that the window can still shrink.
        painel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        paineis->addWidget(painel, 1);
        StatusBarPanels[i] = painel;
    }
    // The window watches the bar's resize events to split its width among the panels.
    StatusBar->installEventFilter(this);
}

void TfrmProposta::FormCreate()
{
    // The no-file state: the lots page, the short top panel, the header and legend hidden, and
    // every command that needs a proposal disabled until a load enables it.
    pgProposta->setCurrentWidget(tsLote);
    pnlTop->setFixedHeight(kAlturaTopoVazio);
    pnlCabecalho->hide();
    btnGravar->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnFornecedor->setEnabled(false);
    comandosHistorico->btnHistorico->setEnabled(false);
    comandosPlanilha->btnPlanilha->setEnabled(false);
    btnAssinar->setEnabled(false);
    lblLegenda3->hide();
    lblLegenda4->hide();
}

void TfrmProposta::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window created without a path loads nothing when shown.
    if (arquivoInicial_.isEmpty())
        return;
    // Only the first showing loads it: the path box has it from then on.
    const QString arquivo = std::exchange(arquivoInicial_, QString());
    AbrirArquivo(arquivo);
}

void TfrmProposta::closeEvent(QCloseEvent* event)
{
    // Unsaved changes require an answer; a refusal or a failed save ignores the close.
    if (proposta.Alterada() && !PodeSairComAlteracoes()) {
        event->ignore();
        return;
    }
    // The layout is saved and the file lock released only when the close goes ahead.
    disposicao_->Guardar();
    trava_.reset();
    event->accept();
}

// Save and leave, leave losing the changes once that is confirmed, or stay.
bool TfrmProposta::PodeSairComAlteracoes()
{
    // Yes saves through GravarPelaTela; No asks a second time; Cancel, or any other answer, keeps
    // the window.
    switch (MsgSimNaoCancelar(kPerguntaGravarAoSair)) {
    case mrYes:
        // A save that its checks refuse keeps the window open, at the
        // value to correct.
        GravarPelaTela([this] { btnGravarClick(); });
        // Leaving is allowed only if nothing remains unsaved after the save attempt.
        return !proposta.Alterada();
    case mrNo:
        return MsgConfirmacao(
            QStringLiteral("Tem certeza que deseja sair do aplicativo e perder todas as alterações não salvas ?"));
    default:
        return false;
    }
}

bool TfrmProposta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar && event->type() == QEvent::Resize)
        StatusBarResize();
    return QWidget::eventFilter(watched, event);
}

void TfrmProposta::StatusBarResize()
{
    // Each panel may be at most an equal share of the bar's inner width; for example, 900 pixels
    // over 3 panels allows 300 each.
    const int largura = StatusBar->contentsRect().width() / static_cast<int>(StatusBarPanels.size());
    for (QLabel* painel : StatusBarPanels)
        painel->setMaximumWidth(largura);
}

bool TfrmProposta::PodeTrocarDeArquivo()
{
    // True when nothing is unsaved; otherwise it is the user's answer to kPerguntaOutroArquivo.
    return !proposta.Alterada() || MsgConfirmacao(kPerguntaOutroArquivo);
}

void TfrmProposta::edtArquivoPropertiesButtonClick()
{
    if (!PodeTrocarDeArquivo())
        return;
    // The next bid file is most likely beside the open one.
    if (!proposta.Arquivo().isEmpty())
        odArquivo->setDirectory(QFileInfo(proposta.Arquivo()).absolutePath());
    // A cancelled dialog, or one with no selection, leaves the open proposal as it is.
    if (ExecutarDialogo(*odArquivo) != QDialog::Accepted || odArquivo->selectedFiles().isEmpty())
        return;
    AbrirArquivo(odArquivo->selectedFiles().constFirst());
}

void TfrmProposta::MontarMenuRecentes()
{
    mnuRecentes->clear();
    const QStringList arquivos = TArquivosRecentes().Lista();
    // Entries are numbered from 1 as mnemonics, "&1", "&2" and so on. An ampersand in a file name
    // is doubled so it shows literally; "A&B.ovl" becomes "A&&B.ovl".
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const QString& arquivo = arquivos[i];
        QString nome = QFileInfo(arquivo).fileName();
        QAction* entrada = mnuRecentes->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(nome.replace(QLatin1Char('&'), QStringLiteral("&&"))));
        entrada->setToolTip(QDir::toNativeSeparators(arquivo));
        // Each entry captures its own path by value, since the list is local to this call.
        connect(entrada, &QAction::triggered, this, [this, arquivo] { AbrirRecente(arquivo); });
    }
    if (arquivos.isEmpty())
        mnuRecentes->addAction(QStringLiteral("Nenhum arquivo aberto ainda"))->setEnabled(false);
    mnuRecentes->addSeparator();
    QAction* limpar = mnuRecentes->addAction(QStringLiteral("&Limpar lista"));
    limpar->setEnabled(!arquivos.isEmpty());
    // Clearing changes the stored list only; the menu shows it on its next opening, when it is
    // rebuilt.
    connect(limpar, &QAction::triggered, this, [] { TArquivosRecentes().Limpar(); });
}

void TfrmProposta::AbrirRecente(const QString& arquivo)
{
    // A file that no longer exists is dropped from the list and reported, without asking about
    // unsaved changes.
    if (TArquivosRecentes().DescartarSeSumiu(arquivo)) {
        MsgAviso(QStringLiteral("O arquivo %1 não existe mais.").arg(QDir::toNativeSeparators(arquivo)));
        return;
    }
    if (PodeTrocarDeArquivo())
        AbrirArquivo(arquivo);
}

void TfrmProposta::AtenderAjuda(QWidget& janela)
{
    // The help-contents key is attached to the given window; the constructor attaches it to this
    // one.
    connect(new QShortcut(QKeySequence::HelpContents, &janela), &QShortcut::activated, this,
            [this] { guia.Mostrar(); });
}

void TfrmProposta::AbrirArquivo(const QString& arquivo)
{
    // Loads at once, skipping edtArquivoExit's checks for an unchanged or empty path; callers ask
    // about unsaved changes first where that is needed.
    edtArquivo->setText(arquivo);
    edtArquivoPropertiesChange();
}

void TfrmProposta::edtArquivoExit()
{
    // The question's box takes the focus from the box while it asks.
    if (trocandoArquivo_ || edtArquivo->text() == proposta.Arquivo())
        return;
    // The flag stays set through the checks and the load and is restored on every return.
    const QScopedValueRollback trocando(trocandoArquivo_, true);
    // An emptied box names no file to open; nothing is given up for a file
    // that cannot be opened.
    if (edtArquivo->text().trimmed().isEmpty() || !PodeAbrir(edtArquivo->text()) || !PodeTrocarDeArquivo()) {
        // A refused path puts the loaded file's path back in the box.
        edtArquivo->setText(proposta.Arquivo());
        return;
    }
    edtArquivoPropertiesChange();
}

// A mistyped path keeps the open proposal, its changes and its lock.
bool TfrmProposta::PodeAbrir(const QString& arquivo)
{
    // The open proposal is kept only when the path fails this check; the warning is the user's
    // only sign.
    if (TProposta::PodeSerAberto(arquivo))
        return true;
    MsgAviso(QStringLiteral("Impossivel abrir arquivo selecionado"));
    return false;
}

void TfrmProposta::edtArquivoPropertiesChange()
{
    // The load's own questions take the focus from the box.
    const QScopedValueRollback trocando(trocandoArquivo_, true);
    // Load sequence: check the path, take or reuse the lock, ask before a read-only open, read the
    // file, then update the controls.
    const QString arquivo = edtArquivo->text();
    if (!PodeAbrir(arquivo)) {
        edtArquivo->setText(proposta.Arquivo());
        return;
    }
    // The file loaded here is still held when it is loaded again.
    std::unique_ptr<TTravaArquivo> trava =
        trava_ && trava_->DoArquivo(arquivo) ? std::move(trava_) : std::make_unique<TTravaArquivo>(arquivo);
    // A file another user holds can only be opened read-only, after the user agrees.
    const bool somenteLeitura = trava->Estado() == TTravaArquivo::Situacao::EmUso;
    if (somenteLeitura
        && !MsgConfirmacao(trava->MensagemEmUso() + QStringLiteral("\nDeseja abri-lo somente para leitura?"))) {
        edtArquivo->setText(proposta.Arquivo());
        return;
    }
    const bool carregou = proposta.LerArquivoProposta(arquivo);
    // The lock is kept only for a writable, successful load. Because trava_ is overwritten, a
    // failed or read-only load also releases the lock of the file that was open before.
    trava_ = carregou && !somenteLeitura ? std::move(trava) : nullptr;
    MostrarSomenteLeitura(carregou && somenteLeitura);
    // A failed load leaves nothing of a proposal behind: nothing to print
    // and no supplier to fill in.
    btnImprimir->setEnabled(proposta.Carregada());
    btnFornecedor->setEnabled(proposta.Carregada());
    comandosPlanilha->btnPlanilha->setEnabled(proposta.Carregada());
    MostrarAssinar();
    // After a failed load the top stays as it was, and the file is not added to the recent list.
    if (!carregou)
        return;
    TArquivosRecentes().Acrescentar(arquivo);
    pnlTop->setFixedHeight(kAlturaTopoCarregado);
    pnlCabecalho->show();
    pgProposta->setCurrentWidget(tsLote);
    lblLegenda3->show();
    lblLegenda4->show();
    // One leftover file gets the singular message; two or more get the plural with the count, for
    // example "Foram removidos 3 ...".
    if (const int sobras = proposta.SobrasRemovidas())
        MostrarNaBarra(sobras == 1 ? QStringLiteral("Foi removido 1 arquivo temporário deixado por uma gravação "
                                                    "interrompida.")
                                   : QStringLiteral("Foram removidos %1 arquivos temporários deixados por "
                                                    "gravações interrompidas.")
                                         .arg(sobras));
}

void TfrmProposta::MostrarAssinar()
{
    // Signing needs a loaded proposal with no unsaved changes, and the tooltip says why it is
    // disabled in that case.
    btnAssinar->setEnabled(proposta.Carregada() && !proposta.Alterada());
    btnAssinar->setToolTip(proposta.Carregada() && proposta.Alterada()
                               ? QStringLiteral("Salve as alterações antes de assinar a proposta.")
                               : QString());
}

void TfrmProposta::MostrarSomenteLeitura(bool somenteLeitura)
{
    // somenteLeitura_ is also read by the modified-state callback, so Gravar stays disabled for as
    // long as the file is read-only.
    somenteLeitura_ = somenteLeitura;
    setWindowTitle(somenteLeitura ? kTitulo + QStringLiteral(" (somente leitura)") : kTitulo);
    setWindowModified(proposta.Alterada());
    btnGravar->setToolTip(somenteLeitura ? QStringLiteral("O arquivo foi aberto somente para leitura: a proposta "
                                                          "não pode ser gravada.")
                                         : QString());
    btnGravar->setEnabled(proposta.Alterada() && !somenteLeitura);
    // Filling items that cannot be saved would only lose the work.
    comandosHistorico->btnHistorico->setEnabled(proposta.Carregada() && !somenteLeitura);
}

void TfrmProposta::MostrarNaBarra(const QString& texto)
{
    // In the date's place for a while, then the date again.
    QLabel* painel = StatusBarPanels[0];
    painel->setText(texto);
    painel->setToolTip(texto);
    // The timer is parented to the panel, so it is dropped if the panel goes away first.
    QTimer::singleShot(kSegundosNaBarra * 1000, painel, [painel] {
        painel->setText(DataPorExtenso(QDate::currentDate(), true));
        painel->setToolTip(QString());
    });
}

void TfrmProposta::btnFornecedorClick()
{
    // The supplier dialog is shown modally.
    frmFornecedor->exec();
}

void TfrmProposta::btnGravarClick()
{
    // The file loaded, whatever is being typed in the box.
    if (proposta.Gravar(proposta.Arquivo())) {
        TArquivosRecentes().Acrescentar(proposta.Arquivo());
        // The file is saved whatever happens to the history.
        if (std::optional<TRegistroDaGravacao> registro = RegistroDaGravacao(proposta, proposta.Arquivo()))
            comandosHistorico->Registrar(std::move(*registro));
        return;
    }
    // When the save is refused, the proposal names the lot, row and field at fault, and the window
    // moves the focus there.
    if (const std::optional<TItemRecusado>& item = proposta.ItemRecusado())
        IrParaItem(item->lote, item->linha, item->campo);
}

void TfrmProposta::btnImprimirClick()
{
    if (proposta.Alterada())
        Avisar(QStringLiteral("Salve as alterações antes de imprimir proposta"));
    // Every item of every lot while the dialog is open, and the lot's items
    // again afterwards, also when the report fails.
    const TProdutosSemFiltro todos(proposta);
    AutoCreate<TfrmRelPropos> dialogo(proposta);
    dialogo->exec();
}

void TfrmProposta::btnAssinarClick()
{
    // The signing dialog is shown modally and owned by this scope.
    AutoCreate<TfrmAssinarProposta> dialogo(proposta, this);
    dialogo->exec();
}

void TfrmProposta::pgPropostaChange(int index)
{
    // The proposal is told whether the items page is showing; the lots' maximum totals are left
    // out while it is.
    proposta.paginaProdutosAtiva = pgProposta->widget(index) == tsProduto;
    if (proposta.paginaProdutosAtiva) {
        tsProdutoShow();
        return;
    }
    // The lots' maximum totals were left out while the items page showed.
    proposta.mdLotes.RefreshCalculatedFields();
}

void TfrmProposta::tsProdutoShow()
{
    // With no current lot, a warning is shown and the items page is left as it was.
    if (proposta.mdLotes.FieldByName(QStringLiteral("CODLOTE")).IsNull()) {
        MsgAviso(QStringLiteral("Selecione um Lote."));
        return;
    }
    // Turning the filter off and on again reapplies it for the current lot.
    proposta.mdProdutos.SetFiltered(false);
    proposta.mdProdutos.SetFiltered(true);
    proposta.AtualizarTotalLote();
}

void TfrmProposta::grdLoteDBTableViewDblClick()
{
    // An empty lots table keeps the lots page.
    if (!proposta.mdLotes.IsEmpty())
        pgProposta->setCurrentWidget(tsProduto);
}

void TfrmProposta::grdProdutoDBTableViewCellDblClick()
{
    // The product detail is opened only when the current lot has items.
    if (!proposta.mdProdutos.IsEmpty())
        frmDetalheProduto->exec();
}

void TfrmProposta::grdProdutoExit()
{
    // A price rule's message box took the focus: the row is still being
    // checked. It is posted at the next move of the focus that does not
    // bring it back to the grid.
    saidaAdiada_ = proposta.mdProdutos.RunningRule();
    if (saidaAdiada_)
        return;
    // Only a row in edit or insert state has anything to post.
    const TDataSetState estado = proposta.mdProdutos.State();
    if (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert)
        grdProdutoModel_->PostPending();
}

void TfrmProposta::DataEvent(TDataEvent, TField*)
{
    // Every header event, whatever its kind or field, refreshes the number's caption.
    lblNumeroLicitacao->setText(proposta.RotuloNumeroLicitacao());
}

void TfrmProposta::PesquisarItens()
{
    // Does nothing without a loaded proposal or when the cell being typed cannot be posted.
    if (!proposta.Carregada() || !ConcluirEdicaoDoItem())
        return;
    TfrmPesquisaItens pesquisa(proposta.PesquisaItens(), this);
    if (pesquisa.exec() == QDialog::Accepted) {
        // ItemEscolhido is an index into the same list the dialog was given, and the focus goes to
        // that item's unit price.
        const TPesquisaItens::Item& item = proposta.PesquisaItens()[pesquisa.ItemEscolhido()];
        IrParaItem(item.lote, item.linha, QStringLiteral("PRECOUNITARIO"));
    }
}

void TfrmProposta::IrParaProximoSemPreco()
{
    if (!proposta.Carregada() || !ConcluirEdicaoDoItem())
        return;
    // nullopt means every item has a price, and the user is told so.
    const std::optional<int> item = proposta.ProximoItemSemPreco();
    if (!item) {
        MsgAviso(QStringLiteral("Todos os itens têm preço."));
        return;
    }
    const TPesquisaItens::Item& semPreco = proposta.PesquisaItens()[*item];
    IrParaItem(semPreco.lote, semPreco.linha, QStringLiteral("PRECOUNITARIO"));
}

bool TfrmProposta::ConcluirEdicaoDoItem()
{
    // The editor gives its text to the cell it was opened on when it loses
    // the focus, before another item or lot takes that row of the grid.
    if (grdProduto->indexWidget(grdProduto->currentIndex()))
        grdProduto->setFocus();
    // Callers stop when this returns false, that is, when the row could not be posted.
    return grdProdutoModel_->PostPending();
}

void TfrmProposta::IrParaItem(int lote, const TBookmark& linha, const QString& campo)
{
    // An unknown lot leaves the grids where they are.
    if (!proposta.mdLotes.Locate(QStringLiteral("CODLOTE"), lote))
        return;
    // As a double click on the lot; on the items page already, the page
    // shows the other lot's items as it does when it opens.
    if (pgProposta->currentWidget() == tsProduto)
        tsProdutoShow();
    else
        grdLoteDBTableViewDblClick();
    proposta.mdProdutos.GotoBookmark(linha);
    // The cell is found by the bookmarked row's position and by the model column of the field,
    // through ColunaDoCampo.
    grdProduto->setCurrentIndex(grdProdutoModel_->index(proposta.mdProdutos.CurrentPosition(), ColunaDoCampo(campo)));
    grdProduto->setFocus();
}
