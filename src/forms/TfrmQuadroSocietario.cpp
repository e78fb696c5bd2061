/*
 * A dialog for the partners of a supplier's register: editors bound to the register's partner data
 * source, a read-only list of the partners below them, and a toolbar of commands. The constructor
 * loads the lookup tables from its own repository, builds the commands, editors and list, then
 * hooks the register's two partner callbacks and registers the dialog as a data link on the
 * partners and as an application-wide event filter; the destructor undoes these hooks. Every
 * change to the partner table (append, post, delete, cancel) runs inside GravarPelaTela. The
 * table's state decides whether person type and CNPJ are editable, refreshed on scroll and on each
 * state change.
 */
#include "TfrmQuadroSocietario.h"

#include "ApresentacaoTipoPessoa.h"
#include "Formulario.h"
#include "GravarPelaTela.h"
#include "Messages.h"
#include "SetIsInformation.h"
#include "TCadastroFornecedor.h"
#include "TCampoVinculado.h"
#include "TDataSetModel.h"
#include "TGrade.h"
#include "TGrupoOpcoes.h"
#include "TNavegacaoPorEnter.h"
#include "TdmRepository.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TfrmQuadroSocietario* frmQuadroSocietario = nullptr;

namespace {

// Field and object names are passed as C literals; this turns them into QString for the binding
// helpers.
QString Texto(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// True while the table holds a record not yet posted, new or edited; done uses it to decide
// whether to ask.
bool Pendente(const TDataSet& tabela)
{
    return tabela.State() == TDataSetState::dsInsert || tabela.State() == TDataSetState::dsEdit;
}

} // namespace

// The lookup tables are loaded before CriarEditores because its combo lists bind to them, and
// CriarEditores runs before CriarLista because the list's tab order needs edtTelefoneContador.
TfrmQuadroSocietario::TfrmQuadroSocietario(TCadastroFornecedor& cadastro, QWidget* parent)
    : QDialog(parent), cadastro_(cadastro), repositorio_(std::make_unique<TdmRepository>())
{
    setObjectName(QStringLiteral("frmQuadroSocietario"));
    setWindowTitle(QStringLiteral("Quadro societário"));
    new TNavegacaoPorEnter(*this);
    repositorio_->CarregarTiposCargo();
    repositorio_->CarregarTiposRegistro();
    repositorio_->CarregarCidades();

    CriarAcoes();
    QWidget* editores = CriarEditores();
    CriarLista();

    btFechar = new QPushButton(QStringLiteral("&Fechar"));
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setAutoDefault(false);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 4, 8, 4);
    botoes->addStretch();
    botoes->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbAcoes);
    layout->addWidget(editores);
    layout->addWidget(grdSocios);
    layout->addLayout(botoes);
    layout->addWidget(BarraCamposObrigatorios());

    // Set on the register here and cleared in the destructor, so the register never calls into a
    // destroyed window.
    cadastro_.OnTipoPessoaSocioChange = [this] {
        const bool pessoaFisica =
            cadastro_.mdQuadroSocietario.FieldByName(QStringLiteral("TIPOPESSOASOCIO")).AsString()
            == QLatin1String("1");
        // A natural person keeps whatever mask the number has.
        ApresentarTipoPessoa(pessoaFisica, !pessoaFisica);
    };
    cadastro_.AfterScrollSocio = [this] { AfterScroll(); };
    // Makes DataEvent receive the partner source's events; removed again in the destructor.
    cadastro_.dsQuadroSocietario.AddLink(this);
    // Installed on the whole application because ShortcutOverride goes to the focused editor, not
    // to the dialog.
    qApp->installEventFilter(this);
    // Run once so the labels, mask and editable state match the current record before any scroll
    // happens.
    AfterScroll();
}

TfrmQuadroSocietario::~TfrmQuadroSocietario()
{
    qApp->removeEventFilter(this);
    cadastro_.dsQuadroSocietario.RemoveLink(this);
    cadastro_.AfterScrollSocio = nullptr;
    cadastro_.OnTipoPessoaSocioChange = nullptr;
    // The list's model watches the partners: it goes before the window does.
    delete grdSocios;
}

void TfrmQuadroSocietario::CriarAcoes()
{
    tbAcoes = new QToolBar;
    tbAcoes->setObjectName(QStringLiteral("tbAcoes"));
    tbAcoes->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each command is owned by the dialog, placed on the toolbar and tied to the given member
    // function; the returned pointer is kept for eventFilter.
    const auto acao = [this](const char* nome, QStyle::StandardPixmap icone, const QString& texto,
                             const QString& dica, const QKeySequence& atalho, void (TfrmQuadroSocietario::*executar)()) {
        auto* novo = new QAction(style()->standardIcon(icone), texto, this);
        novo->setObjectName(Texto(nome));
        novo->setToolTip(dica);
        novo->setShortcut(atalho);
        connect(novo, &QAction::triggered, this, executar);
        tbAcoes->addAction(novo);
        return novo;
    };
    const QString gravar = QStringLiteral("Gravar o registro corrente");
    const QString incluir = QStringLiteral("Limpar registro corrente");
    const QString excluir = QStringLiteral("Excluir o registro corrente");
    // F2, F5, Shift+Del and Ctrl+A; eventFilter lets these four keys reach the commands even from
    // inside an editor.
    acGravar = acao("acGravar", QStyle::SP_DialogSaveButton, gravar, gravar, QKeySequence(Qt::Key_F2),
                    &TfrmQuadroSocietario::acGravarExecute);
    acIncluir = acao("acIncluir", QStyle::SP_FileIcon, incluir, incluir, QKeySequence(Qt::Key_F5),
                     &TfrmQuadroSocietario::acIncluirExecute);
    acExcluir = acao("acExcluir", QStyle::SP_TrashIcon, excluir, excluir,
                     QKeySequence(Qt::SHIFT | Qt::Key_Delete), &TfrmQuadroSocietario::acExcluirExecute);
    tbAcoes->addSeparator();
    acLer = acao("acLer", QStyle::SP_BrowserReload, QString(), QStringLiteral("Reler as informações da base de dados."),
                 QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmQuadroSocietario::acLerExecute);
}

QWidget* TfrmQuadroSocietario::CriarEditores()
{
    TDataSource& socios = cadastro_.dsQuadroSocietario;
    // Object names are the field prefixed with "edt", e.g. "NOME" gives "edtNOME"; combo lists get
    // "lk" instead.
    const auto editor = [&](const char* campo) {
        return EditorVinculado(socios, Texto(campo), QStringLiteral("edt") + Texto(campo), *this);
    };
    // The lookup table's key field is what is stored and the other field is what is shown; for
    // cities both are CIDADEUF.
    const auto lista = [&](const char* campo, TDataSet& tabela, const char* chave, const char* mostrado, int linhas) {
        return ListaVinculada(socios, Texto(campo), tabela, Texto(chave), Texto(mostrado), linhas,
                              QStringLiteral("lk") + Texto(campo), *this);
    };

    // Física stores "1" and Jurídica "2"; Física is index 0, which rgTipoPessoaSocioClick relies
    // on.
    rgTipoPessoaSocio = OpcoesVinculadas(socios, QStringLiteral("TIPOPESSOASOCIO"), QStringLiteral(" Pessoa "),
                                         {{QStringLiteral("&Física"), QStringLiteral("1")},
                                          {QStringLiteral("&Jurídica"), QStringLiteral("2")}},
                                         2, QStringLiteral("rgTipoPessoaSocio"), *this);
    connect(rgTipoPessoaSocio, &TGrupoOpcoes::Clicked, this, &TfrmQuadroSocietario::rgTipoPessoaSocioClick);
    edtCNPJ = new QLineEdit;
    edtCNPJ->setObjectName(QStringLiteral("edtCNPJ"));
    // Bound by hand, not through the editor helper, so the binding can be kept for
    // TrocarMascaraCpfCnpj.
    vinculoCNPJ_ = new TCampoVinculado(*edtCNPJ, socios, QStringLiteral("CNPJ"), this);
    lblCNPJ = new QLabel(QStringLiteral("CNPJ *"));
    lblCNPJ->setObjectName(QStringLiteral("lblCNPJ"));
    QComboBox* cargo = lista("CODTIPOCARGO", repositorio_->memTipoCargo, "CODIGO", "NOME", 8);
    QComboBox* registro = lista("CODTIPOREGISTRO", repositorio_->memTipoRegistro, "CODIGO", "NOME", 8);
    QLineEdit* dataRegistro = editor("DATAREGISTRO");
    QLineEdit* numeroRegistro = editor("NUMEROREGISTRO");
    QLineEdit* nome = editor("NOME");
    QLineEdit* endereco = editor("ENDERECO");
    QLineEdit* numero = editor("NUMERO");
    QLineEdit* complemento = editor("COMPLEMENTO");
    QLineEdit* bairro = editor("BAIRRO");
    QComboBox* cidade = lista("CIDADEUF", repositorio_->memCidade, "CIDADEUF", "CIDADEUF", 16);
    QLineEdit* cep = editor("CEP");
    QLineEdit* email = editor("EMAIL");
    QLineEdit* telefone = editor("TELEFONE");
    QLineEdit* fax = editor("FAX");
    QLineEdit* celular = editor("CELULAR");
    QLineEdit* inscricaoEstadual = editor("INSCRICAOESTADUAL");
    // Kept as a member, like lblCNPJ, because ApresentarRotulosTipoPessoa changes it with the
    // person type.
    lblInscricaoEstadual = new QLabel(QStringLiteral("Inscrição Estadual"));
    lblInscricaoEstadual->setObjectName(QStringLiteral("lblInscricaoEstadual"));
    // These three are members because ApresentarRotulosTipoPessoa is given them.
    edtInscricaoMunicipal = editor("INSCRICAOMUNICIPAL");
    edtNomeContador = editor("NOMECONTADOR");
    edtTelefoneContador = editor("TELEFONECONTADOR");

    // Parented at once, so that the tab order is set inside the window.
    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(4);
    // Six columns of equal width; wide editors span several.
    for (int coluna = 0; coluna < 6; ++coluna)
        grade->setColumnMinimumWidth(coluna, 128);
    // Row 0 holds the person type across columns 0 and 1, CNPJ in column 2 and the post across
    // columns 3 and 4; the register type sits under the post in row 1, columns 3 to 5.
    grade->addWidget(rgTipoPessoaSocio, 0, 0, 1, 2, Qt::AlignBottom);
    grade->addWidget(Rotulado(lblCNPJ, edtCNPJ), 0, 2, Qt::AlignBottom);
    grade->addWidget(Rotulado(QStringLiteral("Tipo de cargo ou função *"), cargo), 0, 3, 1, 2, Qt::AlignBottom);
    grade->addWidget(Rotulado(QStringLiteral("Tipo de registro *"), registro), 1, 3, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("Data registro *"), dataRegistro), 1, 0);
    grade->addWidget(Rotulado(QStringLiteral("Número do registro *"), numeroRegistro), 1, 1, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Nome *"), nome), 2, 0, 1, 6);
    grade->addWidget(Rotulado(QStringLiteral("Endereço *"), endereco), 3, 0, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("Número *"), numero), 3, 3);
    grade->addWidget(Rotulado(QStringLiteral("Complemento"), complemento), 3, 4, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Bairro"), bairro), 4, 0, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Cidade/UF *"), cidade), 4, 2, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("CEP *"), cep), 4, 5);
    grade->addWidget(Rotulado(QStringLiteral("E-mail"), email), 5, 0, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("Telefone"), telefone), 5, 3);
    grade->addWidget(Rotulado(QStringLiteral("Fax"), fax), 5, 4);
    grade->addWidget(Rotulado(QStringLiteral("Celular"), celular), 5, 5);
    grade->addWidget(Rotulado(lblInscricaoEstadual, inscricaoEstadual), 6, 0);
    grade->addWidget(Rotulado(QStringLiteral("Inscrição Municipal"), edtInscricaoMunicipal), 6, 1);
    grade->addWidget(Rotulado(QStringLiteral("Nome do contador"), edtNomeContador), 6, 2, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("Telefone do contador"), edtTelefoneContador), 6, 5);

    // The tab order follows the fields' logical order, not the grid's: the register type comes
    // right after the post, although it sits at the end of row 1.
    DefinirOrdemDeTab({rgTipoPessoaSocio, edtCNPJ, cargo, registro, dataRegistro, numeroRegistro, nome, endereco,
                       numero, complemento, bairro, cidade, cep, email, telefone, fax, celular, inscricaoEstadual,
                       edtInscricaoMunicipal, edtNomeContador, edtTelefoneContador});
    return painel;
}

void TfrmQuadroSocietario::CriarLista()
{
    // Parented to the dialog, but the destructor deletes it explicitly before the dialog goes.
    grdSocios = new QTableView(this);
    grdSocios->setObjectName(QStringLiteral("grdSocios"));
    grdSociosModel_ = new TDataSetModel(cadastro_.dsQuadroSocietario,
                                        {{QStringLiteral("CNPJFORMATADO"), QStringLiteral("CPF / CNPJ"), false, {}},
                                         {QStringLiteral("NOME"), QStringLiteral("Nome"), false, {}},
                                         {QStringLiteral("DATAREGISTRO"), QStringLiteral("Data registro"), false, {}},
                                         {QStringLiteral("DATASAIDA"), QStringLiteral("Data saída"), false, {}}},
                                        grdSocios);
    grdSocios->setModel(grdSociosModel_);
    // The list only selects; all changes go through the editors above it.
    grdSocios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSocios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSocios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSocios->verticalHeader()->setDefaultSectionSize(22);
    grdSocios->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PrepararGrade(*grdSocios);
    grdSocios->horizontalHeader()->setStretchLastSection(true);
    // The widths add to 740 pixels; the last column also stretches to the list's right edge.
    grdSocios->setColumnWidth(0, 140);
    grdSocios->setColumnWidth(1, 400);
    grdSocios->setColumnWidth(2, 100);
    grdSocios->setColumnWidth(3, 100);
    grdSocios->setFixedHeight(150);
    SincronizarLinhaAtual(*grdSocios, *grdSociosModel_);
    // Watched for Ctrl+Del, which eventFilter turns into a delete with confirmation.
    grdSocios->installEventFilter(this);
    // Tab from the last editor moves into the list.
    QWidget::setTabOrder(edtTelefoneContador, grdSocios);
}

void TfrmQuadroSocietario::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A pending partner with changes is posted first; when its checks refuse
    // it, the user was warned and the window opens on it.
    GravarPelaTela([this] { cadastro_.mdQuadroSocietario.Append(); });
    edtCNPJ->setFocus();
}

void TfrmQuadroSocietario::done(int result)
{
    // The edit in progress is handled before the pending check below; the result is not used here.
    GravarEdicaoEmCurso(*this);
    TDataSet& socios = cadastro_.mdQuadroSocietario;
    // Asks only when a record is pending and the register marks it changed: No keeps the dialog
    // open, Yes cancels the record and closes.
    if (Pendente(socios) && cadastro_.socioAlterado) {
        if (!MsgConfirmacao(QStringLiteral("Tem certeza que deseja sair da tela e perder as alterações?")))
            return;
        socios.Cancel();
    }
    QDialog::done(result);
}

bool TfrmQuadroSocietario::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events of every window, so only widgets inside this dialog are considered.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        // The commands' keys win over the editors' own (Ctrl+A selects all
        // in a text box, Shift+Del cuts).
        const QKeySequence tecla(static_cast<QKeyEvent*>(event)->keyCombination());
        // E.g. Ctrl+A in the CNPJ box matches acLer's key; the override event is swallowed, so the
        // command fires instead of select-all.
        for (const QAction* acao : {acGravar, acIncluir, acExcluir, acLer}) {
            if (acao->shortcut() == tecla)
                return true;
        }
    }
    // Ctrl+Del in the list is separate from the Shift+Del command: it asks for confirmation before
    // deleting.
    if (watched == grdSocios && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::ControlModifier) {
            ExcluirPelaLista();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Saves only when the edit in progress was concluded; otherwise nothing is done.
void TfrmQuadroSocietario::acGravarExecute()
{
    if (GravarEdicaoEmCurso(*this))
        GravarPelaTela([this] { cadastro_.GravarSocio(); });
}

void TfrmQuadroSocietario::acIncluirExecute()
{
    // Any pending record is cancelled before the new one is appended, both inside the same
    // GravarPelaTela call.
    GravarPelaTela([this] {
        TDataSet& socios = cadastro_.mdQuadroSocietario;
        socios.Cancel();
        socios.Append();
    });
    // Focus moves only when the box can take input.
    if (edtCNPJ->isEnabled() && !edtCNPJ->isReadOnly())
        edtCNPJ->setFocus();
}

void TfrmQuadroSocietario::acExcluirExecute()
{
    GravarPelaTela([this] { cadastro_.ExcluirSocio(); });
}

void TfrmQuadroSocietario::acLerExecute()
{
    // As with saving, CheckBrowseMode runs only after the edit in progress was concluded.
    if (GravarEdicaoEmCurso(*this))
        GravarPelaTela([this] { cadastro_.mdQuadroSocietario.CheckBrowseMode(); });
}

void TfrmQuadroSocietario::ExcluirPelaLista()
{
    TDataSet& socios = cadastro_.mdQuadroSocietario;
    // An empty table has nothing to delete, unless a new record is being inserted into it.
    if (socios.IsEmpty() && socios.State() != TDataSetState::dsInsert)
        return;
    if (MsgConfirmacao(QStringLiteral("Excluir o registro?")))
        GravarPelaTela([&socios] { socios.Delete(); });
}

void TfrmQuadroSocietario::rgTipoPessoaSocioClick()
{
    // A click on the person type always switches the CNPJ mask.
    ApresentarTipoPessoa(rgTipoPessoaSocio->ItemIndex() == 0, true);
}

// With trocarMascara false the number keeps its current mask; only the labels and the three
// editors follow the type.
void TfrmQuadroSocietario::ApresentarTipoPessoa(bool pessoaFisica, bool trocarMascara)
{
    if (trocarMascara)
        TrocarMascaraCpfCnpj(*vinculoCNPJ_, pessoaFisica);
    ApresentarRotulosTipoPessoa(*lblCNPJ, *lblInscricaoEstadual,
                                {edtInscricaoMunicipal, edtNomeContador, edtTelefoneContador}, pessoaFisica);
}

void TfrmQuadroSocietario::TipoENumeroPorEstado()
{
    // Type and number are passed true to SetIsInformation for any record not being inserted, and
    // false for a new one.
    const bool novo = cadastro_.mdQuadroSocietario.State() == TDataSetState::dsInsert;
    SetIsInformation(rgTipoPessoaSocio, !novo);
    SetIsInformation(edtCNPJ, !novo);
}

// A new current record may have a different person type, so the mask is always switched here.
void TfrmQuadroSocietario::AfterScroll()
{
    const bool pessoaFisica =
        cadastro_.mdQuadroSocietario.FieldByName(QStringLiteral("TIPOPESSOASOCIO")).AsString() == QLatin1String("1");
    ApresentarTipoPessoa(pessoaFisica, true);
    TipoENumeroPorEstado();
}

// Only state changes matter: appending or cancelling changes the state without a scroll, and this
// keeps type and number in step.
void TfrmQuadroSocietario::DataEvent(TDataEvent event, TField*)
{
    if (event == TDataEvent::deUpdateState)
        TipoENumeroPorEstado();
}
