/*
 * Builds the representative's editors on fields of the supplier data source, a city lookup fed
 * from a repository this window owns, and a fixed grid with a Close button. Every way of closing
 * goes through done, which runs GravarEdicaoEmCurso on the window before the base close.
 */
#include "TfrmRepresentante.h"

#include "Formulario.h"
#include "TCadastroFornecedor.h"
#include "TNavegacaoPorEnter.h"
#include "TdmRepository.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRepresentante* frmRepresentante = nullptr;

TfrmRepresentante::TfrmRepresentante(TCadastroFornecedor& cadastro, QWidget* parent)
    : QDialog(parent), repositorio_(std::make_unique<TdmRepository>())
{
    setObjectName(QStringLiteral("frmRepresentante"));
    setWindowTitle(QStringLiteral("Representante"));
    new TNavegacaoPorEnter(*this);
    // Cities are loaded before the lookup below is bound to memCidade.
    repositorio_->CarregarCidades();

    TDataSource& fornecedor = cadastro.dsFornecedor;
    // Each editor is bound to the named supplier field and named "edt" plus that field, such as
    // edtCPFREPRESENTANTE.
    const auto editor = [&](const char* campo) {
        const QString nome = QString::fromLatin1(campo);
        return EditorVinculado(fornecedor, nome, QStringLiteral("edt") + nome, *this);
    };
    edtNome = editor("NOMEREPRESENTANTE");
    QLineEdit* cpf = editor("CPFREPRESENTANTE");
    QLineEdit* rg = editor("RGREPRESENTANTE");
    QLineEdit* endereco = editor("ENDERECOREPRESENTANTE");
    QLineEdit* numero = editor("NUMEROREPRESENTANTE");
    QLineEdit* complemento = editor("COMPLEMENTOREPRESENTANTE");
    QLineEdit* bairro = editor("BAIRROREPRESENTANTE");
    const QString cidadeUF = QStringLiteral("CIDADEUF");
    // Binds CIDADEUF_REPRESENTANTE to the city list, with its CIDADEUF column passed in both
    // column arguments.
    lkCidadeUF = ListaVinculada(fornecedor, QStringLiteral("CIDADEUF_REPRESENTANTE"), repositorio_->memCidade, cidadeUF,
                                cidadeUF, 16, QStringLiteral("lkCIDADEUF_REPRESENTANTE"), *this);
    QLineEdit* cep = editor("CEPREPRESENTANTE");
    QLineEdit* email = editor("EMAILREPRESENTANTE");
    QLineEdit* telefone = editor("TELEFONEREPRESENTANTE");

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(4);
    // Nome spans all three columns; the asterisks only mark labels, and nothing in this window
    // enforces them.
    grade->addWidget(Rotulado(QStringLiteral("Nome *"), edtNome), 0, 0, 1, 3);
    grade->addWidget(Rotulado(QStringLiteral("CPF *"), cpf), 1, 0);
    grade->addWidget(Rotulado(QStringLiteral("RG"), rg), 1, 1);
    grade->addWidget(Rotulado(QStringLiteral("Endereço *"), endereco), 2, 0, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Número *"), numero), 2, 2);
    grade->addWidget(Rotulado(QStringLiteral("Complemento *"), complemento), 3, 0);
    grade->addWidget(Rotulado(QStringLiteral("Bairro"), bairro), 3, 1, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Cidade/UF *"), lkCidadeUF), 4, 0, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("CEP *"), cep), 4, 2);
    grade->addWidget(Rotulado(QStringLiteral("E-mail"), email), 5, 0, 1, 2);
    grade->addWidget(Rotulado(QStringLiteral("Telefone"), telefone), 5, 2);
    // The first two columns get the same minimum width, and the third is narrower for short fields
    // such as Número and CEP.
    grade->setColumnMinimumWidth(0, 200);
    grade->setColumnMinimumWidth(1, 200);
    grade->setColumnMinimumWidth(2, 110);

    btFechar = new QPushButton(QStringLiteral("&Fechar"));
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // Not auto-default, so giving Close the focus does not make Enter close the window.
    btFechar->setAutoDefault(false);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    // The window takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral("* campos obrigatórios")));
    layout->addLayout(grade);
    layout->addLayout(botoes);

    // Tab follows the grid's reading order, row by row.
    DefinirOrdemDeTab({edtNome, cpf, rg, endereco, numero, complemento, bairro, lkCidadeUF, cep, email, telefone,
                       btFechar});
}

// Defined here, where TdmRepository is complete, so the unique_ptr can delete it.
TfrmRepresentante::~TfrmRepresentante() = default;

void TfrmRepresentante::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the name each time the window is shown.
    edtNome->setFocus();
}

void TfrmRepresentante::done(int result)
{
    // Escape and the title bar's close both reach done through reject, as Close does, so this runs
    // on every way out.
    GravarEdicaoEmCurso(*this);
    QDialog::done(result);
}
