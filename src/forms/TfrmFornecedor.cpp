/*
 * Runs the supplier registration dialog: two tab pages of editors bound to the supplier row of the
 * proposal's registration (cadastro_), plus buttons that open the representative and partners
 * windows, copy a supplier from another proposal file, or close. The constructor builds both
 * pages, chains their tab orders, hooks the registration's person-type callback and starts with
 * the legal-person look. Each showing runs FormShow, which puts the supplier row into insert or
 * edit and sets labels and marks from the proposal header flags. Both person-type handlers share
 * ApresentarTipoPessoa, and done() writes the pending edit and flags the proposal as altered.
 */
#include "TfrmFornecedor.h"

#include "ApresentacaoTipoPessoa.h"
#include "Errors.h"
#include "ExecutarDialogo.h"
#include "Formulario.h"
#include "Messages.h"
#include "SetIsInformation.h"
#include "TCampoVinculado.h"
#include "TCopiaFornecedor.h"
#include "TGrupoOpcoes.h"
#include "TNavegacaoPorEnter.h"
#include "TProposta.h"
#include "TfrmQuadroSocietario.h"
#include "TfrmRepresentante.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

TfrmFornecedor* frmFornecedor = nullptr;

namespace {

// Every field and object name passed here is plain ASCII, so Latin-1 decoding yields it unchanged.
QString Texto(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// A row of labelled editors; a width of 0 lets the editor stretch.
QHBoxLayout* Linha(std::initializer_list<std::pair<QWidget*, int>> celulas)
{
    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    // Example: {{a, 0}, {b, 80}} fixes b at 80 px with stretch 0, while a gets stretch 1 and takes
    // the rest of the row; several 0-width cells share the leftover space by equal stretch.
    for (const auto& [celula, largura] : celulas) {
        if (largura > 0)
            celula->setFixedWidth(largura);
        linha->addWidget(celula, largura > 0 ? 0 : 1);
    }
    return linha;
}

// The editor, a "-" and the editor of its check digit.
QWidget* ComDigito(QWidget* numero, QWidget* digito)
{
    // The pair sits in its own widget with zero margins, so once labelled it lines up with single
    // editors in the same row; only the number editor stretches.
    auto* par = new QWidget;
    auto* linha = new QHBoxLayout(par);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(3);
    digito->setFixedWidth(32);
    linha->addWidget(numero, 1);
    linha->addWidget(new QLabel(QStringLiteral("-")));
    linha->addWidget(digito);
    return par;
}

QGroupBox* Grupo(const QString& titulo, QLayout* conteudo)
{
    // The group box takes ownership of the layout it is given.
    auto* grupo = new QGroupBox(titulo);
    grupo->setLayout(conteudo);
    return grupo;
}

} // namespace

// cadastro_ is bound to the proposal's supplier registration, so it lives as long as the proposal
// and outlives this window.
TfrmFornecedor::TfrmFornecedor(TProposta& proposta, QWidget* parent)
    : QDialog(parent), proposta_(proposta), cadastro_(proposta.fornecedor)
{
    setObjectName(QStringLiteral("frmFornecedor"));
    setWindowTitle(QStringLiteral("Dados do Fornecedor"));
    new TNavegacaoPorEnter(*this);

    // Parented at once, so that the pages' tab orders are set inside the
    // window.
    pgFornecedor = new QTabWidget(this);
    pgFornecedor->setObjectName(QStringLiteral("pgFornecedor"));
    // The first page must be built before ApresentarTipoPessoa runs below, since that uses
    // vinculoCNPJ_ and the labels this page creates.
    tsFornecedor1 = CriarFornecedorI();
    tsFornecedor2 = CriarFornecedorII();
    pgFornecedor->addTab(tsFornecedor1, QStringLiteral("Fornecedor I"));
    pgFornecedor->addTab(tsFornecedor2, QStringLiteral("Fornecedor II"));

    btnRepresentante = new QPushButton(QStringLiteral("&Representante"));
    btnRepresentante->setObjectName(QStringLiteral("btnRepresentante"));
    btnQuadroSocietario = new QPushButton(QStringLiteral("&Quadro societário"));
    btnQuadroSocietario->setObjectName(QStringLiteral("btnQuadroSocietario"));
    btnCopiarFornecedor = new QPushButton(QStringLiteral("&Copiar de outra proposta..."));
    btnCopiarFornecedor->setObjectName(QStringLiteral("btnCopiarFornecedor"));
    btnCopiarFornecedor->setToolTip(
        QStringLiteral("Copiar os dados do fornecedor e os sócios de uma proposta gravada antes"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"));
    btFechar->setObjectName(QStringLiteral("btFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnRepresentante);
    botoes->addWidget(btnQuadroSocietario);
    botoes->addWidget(btnCopiarFornecedor);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    // With auto-default off no button acts as the default, so Enter in an editor does not press
    // one of them.
    for (QPushButton* botao : {btnRepresentante, btnQuadroSocietario, btnCopiarFornecedor, btFechar})
        botao->setAutoDefault(false);
    connect(btnRepresentante, &QPushButton::clicked, this, &TfrmFornecedor::btnRepresentanteClick);
    connect(btnQuadroSocietario, &QPushButton::clicked, this, &TfrmFornecedor::btnQuadroSocietarioClick);
    connect(btnCopiarFornecedor, &QPushButton::clicked, this, &TfrmFornecedor::btnCopiarFornecedorClick);
    connect(btFechar, &QPushButton::clicked, this, &TfrmFornecedor::btFecharClick);

    odCopiarFornecedor = new QFileDialog(this, QStringLiteral("Copiar os dados do fornecedor de outra proposta"));
    odCopiarFornecedor->setObjectName(QStringLiteral("odCopiarFornecedor"));
    // The dialog object is kept and reused on every copy rather than built per click.
    odCopiarFornecedor->setFileMode(QFileDialog::ExistingFile);
    // "*" rather than "*.*", which hides names without a dot here.
    odCopiarFornecedor->setNameFilter(QStringLiteral("Licitações (*.ovl);;Todos (*)"));

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pgFornecedor);
    layout->addLayout(botoes);
    // The first tab's stops, then the second's, the tabs themselves and
    // the buttons.
    QWidget::setTabOrder(lkUnidadePrazoEntrega, findChild<TGrupoOpcoes*>(QStringLiteral("rgTPSEXO"))->Item(0));
    // The name editor is the last stop of page two, so from it the focus moves to the tab bar and
    // then to the buttons.
    DefinirOrdemDeTab({edtNomeFornecedorII, pgFornecedor->tabBar(), btnRepresentante, btnQuadroSocietario,
                       btnCopiarFornecedor, btFechar});

    // The table calls back into this window whenever the person-type field changes, including when
    // data is loaded or copied.
    cadastro_.OnTipoPessoaFornecedorChange = [this] { mdFornecedorTIPOPESSOAFORNECEDORChange(); };
    // The tables start empty: the legal person's look until a type arrives.
    ApresentarTipoPessoa(false);
    pgFornecedor->setCurrentWidget(tsFornecedor1);
}

TfrmFornecedor::~TfrmFornecedor()
{
    // The registration outlives this window, so the callback is cleared here so that it is never
    // invoked on a destroyed form.
    cadastro_.OnTipoPessoaFornecedorChange = nullptr;
}

QLineEdit* TfrmFornecedor::Editor(const char* campo)
{
    // Each editor made here edits a field of the supplier row through the supplier data source.
    return EditorVinculado(cadastro_.dsFornecedor, Texto(campo), QStringLiteral("edt") + Texto(campo), *this);
}

QComboBox* TfrmFornecedor::ListaDeCidades(const char* campo)
{
    // The same CIDADEUF column of the city table is given both as the key and as the shown column.
    const QString cidadeUF = QStringLiteral("CIDADEUF");
    return ListaVinculada(cadastro_.dsFornecedor, Texto(campo), cadastro_.repositorio.memCidade, cidadeUF, cidadeUF,
                          16, QStringLiteral("lk") + Texto(campo), *this);
}

// Creates the editors, lays them out in rows, then sets the page's tab order; that order also
// lists the bank editors, so CriarDadosBancarios must run first.
QWidget* TfrmFornecedor::CriarFornecedorI()
{
    auto* pagina = new QWidget(pgFornecedor);
    pagina->setObjectName(QStringLiteral("tsFornecedor1"));

    edtNome = Editor("NOME");
    // Item 0, "Física", stores "1" and item 1 stores "2"; rgTipoPessoaFornecedorClick relies on
    // item 0 meaning a natural person and the field-change handler on "1", so the order and values
    // must stay in step.
    rgTipoPessoaFornecedor =
        OpcoesVinculadas(cadastro_.dsFornecedor, QStringLiteral("TIPOPESSOAFORNECEDOR"), QStringLiteral(" Pessoa "),
                         {{QStringLiteral("&Física"), QStringLiteral("1")},
                          {QStringLiteral("&Jurídica"), QStringLiteral("2")}},
                         2, QStringLiteral("rgTipoPessoaFornecedor"), *this);
    connect(rgTipoPessoaFornecedor, &TGrupoOpcoes::Clicked, this, &TfrmFornecedor::rgTipoPessoaFornecedorClick);
    QLineEdit* endereco = Editor("ENDERECO");
    QLineEdit* numero = Editor("NUMERO");
    QLineEdit* complemento = Editor("COMPLEMENTO");
    QLineEdit* bairro = Editor("BAIRRO");
    QComboBox* cidade = ListaDeCidades("CIDADEUF");
    QLineEdit* cep = Editor("CEP");
    QLineEdit* email = Editor("EMAIL");
    QLineEdit* telefone = Editor("TELEFONE");
    QLineEdit* fax = Editor("FAX");
    QLineEdit* celular = Editor("CELULAR");
    // Built by hand instead of through Editor() so that the binding object is kept:
    // ApresentarTipoPessoa swaps its CPF/CNPJ mask.
    edtCNPJ = new QLineEdit;
    edtCNPJ->setObjectName(QStringLiteral("edtCNPJ"));
    vinculoCNPJ_ = new TCampoVinculado(*edtCNPJ, cadastro_.dsFornecedor, QStringLiteral("CNPJ"), this);
    // Kept as a member because the person-type presentation rewrites this label and the
    // state-registration label.
    lblCNPJ = new QLabel(QStringLiteral("CNPJ *"));
    lblCNPJ->setObjectName(QStringLiteral("lblCNPJ"));
    QLineEdit* inscricaoEstadual = Editor("INSCRICAOESTADUAL");
    lblInscricaoEstadual = new QLabel(QStringLiteral("Inscrição Estadual"));
    lblInscricaoEstadual->setObjectName(QStringLiteral("lblInscricaoEstadual"));
    edtInscricaoMunicipal = Editor("INSCRICAOMUNICIPAL");
    edtNomeContador = Editor("NOMECONTADOR");
    edtTelefoneContador = Editor("TELEFONECONTADOR");

    // Must come before this method's tab order at the end, which lists the bank editors created
    // there.
    grpDadosBancarios = CriarDadosBancarios();

    // Item 0, "Sim", stores "1", the value rgMicroempresaClick warns about; "Não" stores "0".
    rgMicroempresa = OpcoesVinculadas(cadastro_.dsFornecedor, QStringLiteral("MICROPEQEMPRESA"),
                                      QStringLiteral(" Microempresa "),
                                      {{QStringLiteral("Sim"), QStringLiteral("1")},
                                       {QStringLiteral("Não"), QStringLiteral("0")}},
                                      2, QStringLiteral("rgMicroempresa"), *this);
    connect(rgMicroempresa, &TGrupoOpcoes::Clicked, this, &TfrmFornecedor::rgMicroempresaClick);
    auto* enquadramento = new QLabel(QStringLiteral(
        "Fornecedor enquadrado como microempresa ou empresa de pequeno porte (para obter os benefícios da lei "
        "complementar nº 123/2006)."));
    enquadramento->setWordWrap(true);
    enquadramento->setFixedWidth(250);
    rgMicroempresa->setFixedWidth(130);
    auto* microempresa = new QHBoxLayout;
    microempresa->addWidget(rgMicroempresa);
    microempresa->addWidget(enquadramento);

    edtValidadeProposta = Editor("VALIDADEPROPOSTA");
    auto* validade = new QHBoxLayout;
    validade->addWidget(edtValidadeProposta);
    auto* grpValidade = Grupo(QStringLiteral(" Validade da proposta (em dias) "), validade);

    edtPrazoEntrega = Editor("PRAZOENTREGA");
    // Stores the CODIGO of the unit table and shows its NOME.
    lkUnidadePrazoEntrega = ListaVinculada(cadastro_.dsFornecedor, QStringLiteral("UNIDADEPRAZOENTREGA"),
                                           cadastro_.repositorio.memUnidadeEntregaExecucao, QStringLiteral("CODIGO"),
                                           QStringLiteral("NOME"), 8, QStringLiteral("lkUNIDADEPRAZOENTREGA"), *this);
    auto* prazo = new QHBoxLayout;
    prazo->addWidget(edtPrazoEntrega);
    prazo->addWidget(lkUnidadePrazoEntrega);
    auto* grpPrazo = Grupo(QStringLiteral(" Prazo de entrega/execução "), prazo);

    auto* rodape = new QHBoxLayout;
    rodape->addLayout(microempresa);
    rodape->addWidget(grpValidade);
    rodape->addWidget(grpPrazo, 1);

    auto* conteudo = new QVBoxLayout;
    conteudo->setSpacing(4);
    // The name stretches across the row while the person-type group keeps a fixed 200 px.
    conteudo->addLayout(Linha({{Rotulado(QStringLiteral("Nome *"), edtNome), 0}, {rgTipoPessoaFornecedor, 200}}));
    conteudo->addLayout(Linha({{Rotulado(QStringLiteral("Endereço *"), endereco), 0},
                               {Rotulado(QStringLiteral("Número *"), numero), 80},
                               {Rotulado(QStringLiteral("Complemento"), complemento), 200}}));
    conteudo->addLayout(Linha({{Rotulado(QStringLiteral("Bairro"), bairro), 0},
                               {Rotulado(QStringLiteral("Cidade/UF *"), cidade), 290},
                               {Rotulado(QStringLiteral("CEP *"), cep), 90}}));
    conteudo->addLayout(Linha({{Rotulado(QStringLiteral("E-mail *"), email), 0},
                               {Rotulado(QStringLiteral("Telefone *"), telefone), 120},
                               {Rotulado(QStringLiteral("Fax"), fax), 120},
                               {Rotulado(QStringLiteral("Celular"), celular), 120}}));
    // In this row only the accountant's name stretches; the other four cells are fixed.
    conteudo->addLayout(Linha({{Rotulado(lblCNPJ, edtCNPJ), 150},
                               {Rotulado(lblInscricaoEstadual, inscricaoEstadual), 150},
                               {Rotulado(QStringLiteral("Inscrição Municipal"), edtInscricaoMunicipal), 150},
                               {Rotulado(QStringLiteral("Nome do Contador"), edtNomeContador), 0},
                               {Rotulado(QStringLiteral("Telefone do Contador"), edtTelefoneContador), 130}}));
    conteudo->addWidget(grpDadosBancarios);
    conteudo->addLayout(rodape);
    conteudo->addStretch();

    MontarPaginaDeCadastro(*pagina, conteudo);
    // Together with the fixed-size layout constraint, this page's width sets the width of the
    // whole window.
    pagina->setFixedWidth(800);

    // The order ends at lkUnidadePrazoEntrega, which the constructor links on to the first stop of
    // page two.
    DefinirOrdemDeTab({edtNome, rgTipoPessoaFornecedor, endereco, numero, complemento, bairro, cidade, cep, email,
                       telefone, fax, celular, edtCNPJ, inscricaoEstadual, edtInscricaoMunicipal, edtNomeContador,
                       edtTelefoneContador, lkBanco, edtAgencia, edtDigitoAgencia, edtNomeAgencia, lkCidadeUFAgencia,
                       edtConta, edtDigitoConta, edtDataAberturaConta, rgMicroempresa, edtValidadeProposta,
                       edtPrazoEntrega, lkUnidadePrazoEntrega});
    return pagina;
}

// The six labels are created empty; FormShow gives them their text on each showing, with a "*"
// when the header requires a bank account.
QGroupBox* TfrmFornecedor::CriarDadosBancarios()
{
    const auto rotulo = [](const char* nome) {
        auto* label = new QLabel;
        label->setObjectName(Texto(nome));
        return label;
    };
    lblBanco = rotulo("lblBanco");
    lblAgencia = rotulo("lblAgencia");
    lblNomeAgencia = rotulo("lblNomeAgencia");
    lblCidadeUFAgencia = rotulo("lblCidadeUFAgencia");
    lblConta = rotulo("lblConta");
    lblDataAberturaConta = rotulo("lblDataAberturaConta");

    lkBanco = ListaVinculada(cadastro_.dsFornecedor, QStringLiteral("BANCO"), cadastro_.repositorio.memBanco,
                             QStringLiteral("CODIGO"), QStringLiteral("NOME"), 12, QStringLiteral("lkBANCO"), *this);
    // The popup list is made wider than the 200 px cell the combo box gets in its row.
    lkBanco->view()->setMinimumWidth(270);
    edtAgencia = Editor("AGENCIA");
    edtDigitoAgencia = Editor("DIGITOAGENCIA");
    edtNomeAgencia = Editor("NOMEAGENCIA");
    lkCidadeUFAgencia = ListaDeCidades("CIDADEUF_AGENCIA");
    edtConta = Editor("CONTA");
    edtDigitoConta = Editor("DIGITOCONTA");
    edtDataAberturaConta = Editor("DATAABERTURACONTA");

    auto* conteudo = new QVBoxLayout;
    conteudo->setSpacing(4);
    conteudo->addLayout(Linha({{Rotulado(lblBanco, lkBanco), 200},
                               {Rotulado(lblAgencia, ComDigito(edtAgencia, edtDigitoAgencia)), 120},
                               {Rotulado(lblNomeAgencia, edtNomeAgencia), 0},
                               {Rotulado(lblCidadeUFAgencia, lkCidadeUFAgencia), 260}}));
    // An empty stretching widget takes up the rest of the row, so the account and date cells keep
    // their fixed widths at the left.
    conteudo->addLayout(Linha({{Rotulado(lblConta, ComDigito(edtConta, edtDigitoConta)), 160},
                               {Rotulado(lblDataAberturaConta, edtDataAberturaConta), 100},
                               {new QWidget, 0}}));
    auto* grupo = Grupo(QStringLiteral(" Dados bancários "), conteudo);
    grupo->setObjectName(QStringLiteral("grpDadosBancarios"));
    return grupo;
}

QWidget* TfrmFornecedor::CriarFornecedorII()
{
    auto* pagina = new QWidget(pgFornecedor);
    pagina->setObjectName(QStringLiteral("tsFornecedor2"));
    const QString naoInformado = QStringLiteral("Não informado");

    // Bound to the same NOME field as edtNome, so both pages show and edit one name.
    edtNomeFornecedorII = EditorVinculado(cadastro_.dsFornecedor, QStringLiteral("NOME"),
                                          QStringLiteral("edtNomeFornecedorII"), *this);
    // The object name "rgTPSEXO" is what the constructor's findChild looks up to link the tab
    // order of the two pages.
    auto* sexo = OpcoesVinculadas(cadastro_.dsFornecedor, QStringLiteral("TPSEXO"), QStringLiteral(" Sexo *  "),
                                  {{naoInformado, QStringLiteral("0")},
                                   {QStringLiteral("Masculino"), QStringLiteral("1")},
                                   {QStringLiteral("Feminino"), QStringLiteral("2")}},
                                  3, QStringLiteral("rgTPSEXO"), *this);

    QLineEdit* titulo = Editor("NRTITULOELEITOR");
    QLineEdit* digito = Editor("NRTITULOELEITORDIGITO");
    QLineEdit* zona = Editor("NRTITULOELEITORZONA");
    QLineEdit* secao = Editor("NRTITULOELEITORSECAO");
    auto* grpTitulo = Grupo(QStringLiteral(" Título de eleitor "),
                            Linha({{Rotulado(QStringLiteral("Número"), titulo), 0},
                                   {Rotulado(QStringLiteral("Dígito"), digito), 60},
                                   {Rotulado(QStringLiteral("Zona"), zona), 70},
                                   {Rotulado(QStringLiteral("Seção"), secao), 70}}));

    QLineEdit* emissor = Editor("DSRGEMISSOR");
    QLineEdit* estado = Editor("DSRGUF");
    QLineEdit* emissao = Editor("DTEMISSAORG");
    auto* grpRg = Grupo(QStringLiteral(" RG "), Linha({{Rotulado(QStringLiteral("Orgão emissor"), emissor), 0},
                                                      {Rotulado(QStringLiteral("Estado emissor"), estado), 100},
                                                      {Rotulado(QStringLiteral("Data emissão"), emissao), 100}}));

    QLineEdit* cnh = Editor("NRREGISTROCNH");
    QLineEdit* primeira = Editor("DTPRIMEIRACNH");
    QLineEdit* emissaoCnh = Editor("DTEMISSAOCNH");
    QLineEdit* validade = Editor("DTVALIDADECNH");
    auto* modelo = OpcoesVinculadas(cadastro_.dsFornecedor, QStringLiteral("TPMODELOCNH"),
                                    QStringLiteral(" Modelo da CNH * "),
                                    {{naoInformado, QStringLiteral("0")},
                                     {QStringLiteral("Com foto"), QStringLiteral("1")},
                                     {QStringLiteral("Sem foto"), QStringLiteral("2")}},
                                    3, QStringLiteral("rgTPMODELOCNH"), *this);
    auto* conteudoCnh = new QVBoxLayout;
    conteudoCnh->addLayout(Linha({{Rotulado(QStringLiteral("Número"), cnh), 0},
                                  {Rotulado(QStringLiteral("Data da primeira"), primeira), 110},
                                  {Rotulado(QStringLiteral("Data de emissão"), emissaoCnh), 110},
                                  {Rotulado(QStringLiteral("Data de validade"), validade), 110}}));
    conteudoCnh->addWidget(modelo);
    auto* grpCnh = Grupo(QStringLiteral(" CNH "), conteudoCnh);

    auto* conteudo = new QVBoxLayout;
    conteudo->setSpacing(6);
    conteudo->addWidget(Rotulado(QStringLiteral("Nome *"), edtNomeFornecedorII));
    conteudo->addWidget(sexo);
    conteudo->addWidget(grpTitulo);
    conteudo->addWidget(grpRg);
    conteudo->addWidget(grpCnh);
    conteudo->addStretch();
    MontarPaginaDeCadastro(*pagina, conteudo);

    // The name is shown first on the page but tabbed to last, so the chain leads from it to the
    // tab bar and the buttons.
    DefinirOrdemDeTab({sexo, titulo, digito, zona, secao, emissor, estado, emissao, cnh, primeira, emissaoCnh,
                       validade, modelo, edtNomeFornecedorII});
    return pagina;
}

void TfrmFornecedor::showEvent(QShowEvent* event)
{
    // FormShow runs before the window appears, so the row is already in edit or insert state and
    // the labels have their text when the user sees them.
    FormShow();
    QDialog::showEvent(event);
    // Focus goes to the name on page one on every showing.
    edtNome->setFocus();
}

void TfrmFornecedor::FormShow()
{
    TDataSet& fornecedor = cadastro_.mdFornecedor;
    const TDataSetState estado = fornecedor.State();
    // A row left pending by an earlier showing stays as the user left it.
    if (estado != TDataSetState::dsInsert && estado != TDataSetState::dsEdit) {
        if (fornecedor.IsEmpty()) {
            // An empty table gets a new row to insert; a table with rows has its current row put
            // into edit.
            fornecedor.Append();
            // Nobody has answered yet whether it is a micro-enterprise.
            fornecedor.FieldByName(QStringLiteral("MICROPEQEMPRESA")).Clear();
        } else {
            fornecedor.Edit();
        }
    }
    cadastro_.validacaoAtiva = true;

    const TDataSet& header = proposta_.mdHeader;
    // A flag counts as allowed only when it is "1" or "2"; any other value, empty included, makes
    // SetIsInformation receive true. Example: FLAGPRAZOENTREGA "0" marks both the delivery term
    // and its unit list.
    const auto permitido = [&header](const char* flag) {
        const QString valor = header.FieldByName(Texto(flag)).AsString();
        return valor == QLatin1String("1") || valor == QLatin1String("2");
    };
    SetIsInformation(edtValidadeProposta, !permitido("FLAGVALIDADEPROPOSTA"));
    SetIsInformation(edtPrazoEntrega, !permitido("FLAGPRAZOENTREGA"));
    SetIsInformation(lkUnidadePrazoEntrega, !permitido("FLAGPRAZOENTREGA"));
    // The name on page two is marked on every showing, whatever the flags.
    SetIsInformation(edtNomeFornecedorII, true);

    // Only the exact value "1" makes the bank fields required; then, for example, "Banco" is shown
    // as "Banco*".
    const bool contaObrigatoria =
        header.FieldByName(QStringLiteral("OBRIGATORIOCONTABANCO")).AsString() == QLatin1String("1");
    const QString marca = contaObrigatoria ? QStringLiteral("*") : QString();
    lblBanco->setText(QStringLiteral("Banco") + marca);
    lblAgencia->setText(QStringLiteral("Agência") + marca);
    lblNomeAgencia->setText(QStringLiteral("Nome agência") + marca);
    lblCidadeUFAgencia->setText(QStringLiteral("Cidade/UF Agência") + marca);
    lblConta->setText(QStringLiteral("Conta") + marca);
    lblDataAberturaConta->setText(QStringLiteral("Data de abertura") + marca);
}

void TfrmFornecedor::ApresentarTipoPessoa(bool pessoaFisica)
{
    TrocarMascaraCpfCnpj(*vinculoCNPJ_, pessoaFisica);
    ApresentarRotulosTipoPessoa(*lblCNPJ, *lblInscricaoEstadual,
                                {edtInscricaoMunicipal, edtNomeContador, edtTelefoneContador}, pessoaFisica);
    // Page two is shown only for a natural person.
    pgFornecedor->setTabVisible(pgFornecedor->indexOf(tsFornecedor2), pessoaFisica);
    // The representative button is enabled only for a legal person.
    btnRepresentante->setEnabled(!pessoaFisica);
}

void TfrmFornecedor::rgTipoPessoaFornecedorClick()
{
    // Item 0 is "Física". Of the two handlers, only this one changes the partners button; the
    // field-change handler below changes the micro-enterprise group instead.
    const bool pessoaFisica = rgTipoPessoaFornecedor->ItemIndex() == 0;
    ApresentarTipoPessoa(pessoaFisica);
    btnQuadroSocietario->setEnabled(!pessoaFisica);
}

void TfrmFornecedor::mdFornecedorTIPOPESSOAFORNECEDORChange()
{
    // Only "1" gives the natural-person look; "2", an empty value or anything else gives the
    // legal-person look.
    const bool pessoaFisica =
        cadastro_.mdFornecedor.FieldByName(QStringLiteral("TIPOPESSOAFORNECEDOR")).AsString() == QLatin1String("1");
    ApresentarTipoPessoa(pessoaFisica);
    rgMicroempresa->setEnabled(!pessoaFisica);
}

void TfrmFornecedor::rgMicroempresaClick()
{
    // The warning appears only while this window is active and the first option, "Sim", is chosen.
    if (isActiveWindow() && rgMicroempresa->ItemIndex() == 0)
        MsgAviso(QStringLiteral("Para obter os benefícios da lei complementar 123/2006, as certidões obrigatórias\n"
                                "deverão ser entregues junto com a documentação da licitação."));
}

void TfrmFornecedor::btFecharClick()
{
    cadastro_.validacaoAtiva = true;
    // On a dialog, close() goes through reject() and so through done(), which writes the pending
    // edit.
    close();
}

void TfrmFornecedor::btnRepresentanteClick()
{
    frmRepresentante->exec();
}

void TfrmFornecedor::btnQuadroSocietarioClick()
{
    frmQuadroSocietario->exec();
}

void TfrmFornecedor::btnCopiarFornecedorClick()
{
    // The earlier proposals are most likely beside this one.
    if (!proposta_.Arquivo().isEmpty())
        odCopiarFornecedor->setDirectory(QFileInfo(proposta_.Arquivo()).absolutePath());
    // Nothing happens on cancel or when no file comes back.
    if (ExecutarDialogo(*odCopiarFornecedor) != QDialog::Accepted || odCopiarFornecedor->selectedFiles().isEmpty())
        return;
    const QString origem = odCopiarFornecedor->selectedFiles().constFirst();
    std::optional<TCopiaFornecedor> copia;
    try {
        // Reading the chosen file happens in the constructor; if it throws, the message is shown
        // and nothing in this proposal changes.
        copia.emplace(origem);
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
        return;
    }
    // The question shows the chosen file's name and the copy's summary; declining leaves this
    // proposal untouched.
    if (!MsgConfirmacao(QStringLiteral("Copiar os dados do fornecedor e os sócios da proposta %1?\n\n%2\n\n"
                                       "O fornecedor e os sócios desta proposta serão substituídos.")
                            .arg(QFileInfo(origem).fileName(), copia->Resumo())))
        return;
    // CopiarPara reports what it refused to copy; an empty description means nothing was refused
    // and no warning appears.
    const QString recusas = TCopiaFornecedor::DescreverRecusas(copia->CopiarPara(cadastro_));
    if (!recusas.isEmpty())
        MsgAviso(recusas);
    // As at showing: the row is being edited, and the user goes on from the name.
    cadastro_.mdFornecedor.Edit();
    edtNome->setFocus();
}

void TfrmFornecedor::done(int result)
{
    // The editor's pending text is written into the row first, so that the Modified check below
    // sees it.
    GravarEdicaoEmCurso(*this);
    const auto pendente = [](const TDataSet& tabela) {
        const TDataSetState estado = tabela.State();
        // A table is pending only while it is in insert or edit state and has changes; a row
        // merely put into edit by FormShow does not count.
        return (estado == TDataSetState::dsInsert || estado == TDataSetState::dsEdit) && tabela.Modified();
    };
    // Example: the user changes the CEP and closes; the supplier table is in edit and modified, so
    // the proposal is flagged as altered. The rows stay in their state either way.
    if (pendente(cadastro_.mdFornecedor) || pendente(cadastro_.mdQuadroSocietario))
        proposta_.SetAlterada(true);
    QDialog::done(result);
}
