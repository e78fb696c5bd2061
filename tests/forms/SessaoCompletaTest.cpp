/*
 * Drives a whole session through the real windows. A bid file without supplier data is loaded, and
 * the supplier, representative and partner windows are filled key by key. The proposal is then
 * saved, and the saved bytes are reopened to check each field both as stored and as shown. Each
 * Entrada table pairs what is typed with what the dataset keeps, so one table serves for typing
 * and for checking. Each QuandoModalAbrir is queued just before the click that opens its window,
 * because the click returns only after that modal window closes.
 */
#include "CadastroTestSupport.h"

#include "TGrupoOpcoes.h"
#include "TfrmFornecedor.h"
#include "TfrmQuadroSocietario.h"
#include "TfrmRepresentante.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include <utility>
#include <vector>

namespace {

// The bid file as the entity hands it out: procurement, lots and priced
// items, partners demanded, nothing of the supplier yet.
QStringList LicitacaoSemFornecedor()
{
    // fim searches from the section's own marker, so each section is erased from its marker
    // through its own #END, both lines included.
    QStringList linhas = LinhasExemplo();
    const auto fim = [&linhas](int inicio) { return static_cast<int>(linhas.indexOf(QStringLiteral("#END"), inicio)); };
    for (const char* secao : {"#FOOTER", "#QUADROSOCIETARIO"}) {
        const int inicio = static_cast<int>(linhas.indexOf(QString::fromLatin1(secao)));
        linhas.erase(linhas.begin() + inicio, linhas.begin() + fim(inicio) + 1);
    }
    // Each line containing this exact run gets 0,45 moved one column left and the column after it
    // emptied; other lines stay as they are.
    for (QString& linha : linhas)
        linha.replace(QStringLiteral("|UN||0,00|0,45|"), QStringLiteral("|UN||0,45||"));
    return linhas;
}

// What the user types, field by field, and what the field keeps.
struct Entrada {
    // The name of the dataset field; the editor is found as "edt" or "lk" followed by it.
    const char* campo;
    const char* digitado;
    // Differs from digitado where the field formats or looks up the text: "10012015" is kept as
    // "10/01/2015", and "dias" is kept as "D".
    const char* gravado;
};

// Mask editors receive digits only, and the dataset keeps them without the mask's literals, except
// the date, which keeps its slashes.
const Entrada kFornecedor[] = {
    {"NOME", "Comercial Aurora Ltda", "Comercial Aurora Ltda"},
    {"ENDERECO", "Avenida Brasil", "Avenida Brasil"},
    {"NUMERO", "1500", "1500"},
    {"COMPLEMENTO", "Sala 3", "Sala 3"},
    {"BAIRRO", "Centro", "Centro"},
    {"CEP", "80010000", "80010000"},
    {"EMAIL", "vendas@aurora.com.br", "vendas@aurora.com.br"},
    {"TELEFONE", "4133334444", "4133334444"},
    {"FAX", "4133334445", "4133334445"},
    {"CELULAR", "41999998888", "41999998888"},
    {"CNPJ", "11444777000161", "11444777000161"},
    {"INSCRICAOESTADUAL", "1234567890", "1234567890"},
    {"INSCRICAOMUNICIPAL", "998877", "998877"},
    {"NOMECONTADOR", "Carlos Contador", "Carlos Contador"},
    {"TELEFONECONTADOR", "4132221111", "4132221111"},
    {"AGENCIA", "1234", "1234"},
    {"DIGITOAGENCIA", "5", "5"},
    {"NOMEAGENCIA", "Agência Centro", "Agência Centro"},
    {"CONTA", "98765", "98765"},
    {"DIGITOCONTA", "0", "0"},
    {"DATAABERTURACONTA", "10012015", "10/01/2015"},
    {"VALIDADEPROPOSTA", "60", "60"},
    {"PRAZOENTREGA", "10", "10"},
};

// A lower-case part of an entry is typed into each lookup list, and the list keeps its own value
// for the match, for example "Curitiba - PR" for "curitiba".
const Entrada kListasFornecedor[] = {
    {"CIDADEUF", "curitiba", "Curitiba - PR"},
    {"BANCO", "237", "237"},
    {"CIDADEUF_AGENCIA", "londrina", "Londrina - PR"},
    {"UNIDADEPRAZOENTREGA", "dias", "D"},
};

const Entrada kRepresentante[] = {
    {"NOMEREPRESENTANTE", "Maria Exemplo", "Maria Exemplo"},
    {"CPFREPRESENTANTE", "11144477735", "11144477735"},
    {"RGREPRESENTANTE", "1234567", "1234567"},
    {"ENDERECOREPRESENTANTE", "Rua das Flores", "Rua das Flores"},
    {"NUMEROREPRESENTANTE", "100", "100"},
    {"COMPLEMENTOREPRESENTANTE", "Apto 2", "Apto 2"},
    {"BAIRROREPRESENTANTE", "Batel", "Batel"},
    {"CEPREPRESENTANTE", "01001000", "01001000"},
    {"EMAILREPRESENTANTE", "maria@aurora.com.br", "maria@aurora.com.br"},
    {"TELEFONEREPRESENTANTE", "1133332222", "1133332222"},
};

const Entrada kSocio[] = {
    {"CNPJ", "52998224725", "52998224725"},
    {"DATAREGISTRO", "05032010", "05/03/2010"},
    {"NUMEROREGISTRO", "4120000001", "4120000001"},
    {"NOME", "Bruno Sócio", "Bruno Sócio"},
    {"ENDERECO", "Rua XV", "Rua XV"},
    {"NUMERO", "15", "15"},
    {"COMPLEMENTO", "Casa", "Casa"},
    {"BAIRRO", "Centro", "Centro"},
    {"CEP", "80020000", "80020000"},
    {"EMAIL", "bruno@aurora.com.br", "bruno@aurora.com.br"},
    {"TELEFONE", "4130301010", "4130301010"},
    {"FAX", "4130301011", "4130301011"},
    {"CELULAR", "41988887777", "41988887777"},
    {"INSCRICAOESTADUAL", "7654321", "7654321"},
};

// The partner's lists keep codes, so "representante" is stored as "1" and "junta" as "2".
const Entrada kListasSocio[] = {
    {"CODTIPOCARGO", "representante", "1"},
    {"CODTIPOREGISTRO", "junta", "2"},
    {"CIDADEUF", "curitiba", "Curitiba - PR"},
};

class SessaoCompletaTest : public CadastroTest {
protected:
    // Inside this class this member hides the global Digitar, which CadastroTest::Preencher still
    // uses for each key; N lets the arrays be passed by reference.
    template <size_t N>
    void Digitar(QWidget& janela, const Entrada (&entradas)[N])
    {
        for (const Entrada& e : entradas)
            Preencher(*Editor(janela, e.campo), QString::fromUtf8(e.digitado));
    }
    template <size_t N>
    void Escolher(QWidget& janela, const Entrada (&entradas)[N])
    {
        for (const Entrada& e : entradas)
            Preencher(*Lista(janela, e.campo), QString::fromUtf8(e.digitado));
    }
    template <size_t N>
    void Conferir(TDataSet& tabela, const Entrada (&entradas)[N])
    {
        // The field name is streamed with each failure, so a mismatch says which field differs.
        for (const Entrada& e : entradas)
            EXPECT_EQ(Valor(tabela, e.campo).toStdString(), e.gravado) << e.campo;
    }
};

TEST_F(SessaoCompletaTest, FillsTheSupplierThroughTheWindowsSavesAndFindsEveryValueBack)
{
    // Carregar already asserts the load; the supplier button must be enabled for the click below
    // to open anything.
    Carregar(LicitacaoSemFornecedor());
    ASSERT_TRUE(Principal().btnFornecedor->isEnabled());

    // Queued before the click, because click runs the window's modal loop and this lambda runs
    // inside that loop.
    QuandoModalAbrir([this](QWidget& janela) {
        ASSERT_EQ(&janela, frmFornecedor);
        Digitar(janela, kFornecedor);
        Escolher(janela, kListasFornecedor);
        // Item 1 of the group is read back as MICROPEQEMPRESA "0" and shown as ItemIndex 1.
        frmFornecedor->rgMicroempresa->Item(1)->click();

        QuandoModalAbrir([this](QWidget& representante) {
            Digitar(representante, kRepresentante);
            // Typed without the accent; the stored city is still "São Paulo", with UF "SP".
            Preencher(*Lista(representante, "CIDADEUF_REPRESENTANTE"), QStringLiteral("sao paulo"));
            frmRepresentante->btFechar->click();
        });
        frmFornecedor->btnRepresentante->click();

        QuandoModalAbrir([this](QWidget& socios) {
            Digitar(socios, kSocio);
            Escolher(socios, kListasSocio);
            // Gravar posts the partner row before Fechar, and the reload expects exactly one
            // partner.
            frmQuadroSocietario->acGravar->trigger();
            frmQuadroSocietario->btFechar->click();
        });
        frmFornecedor->btnQuadroSocietario->click();
        frmFornecedor->btFechar->click();
    });
    Principal().btnFornecedor->click();
    // Editing marks the proposal as changed, which enables Gravar; a successful save disables it
    // again.
    ASSERT_TRUE(Principal().btnGravar->isEnabled());

    const QString arquivo = Principal().edtArquivo->text();
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
    Principal().btnGravar->click();
    EXPECT_FALSE(Principal().btnGravar->isEnabled());

    // Opened again from what was written.
    Principal().AbrirArquivo(files.WriteBytes(QStringLiteral("relida.ovl"), BidFiles::Read(arquivo)));
    Conferir(Fornecedor(), kFornecedor);
    Conferir(Fornecedor(), kListasFornecedor);
    Conferir(Fornecedor(), kRepresentante);
    // The city lists keep "City - UF" text, and the reloaded file also holds the city without the
    // state in its own field.
    EXPECT_EQ(Valor(Fornecedor(), "CIDADE"), QStringLiteral("Curitiba"));
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEAGENCIA"), QStringLiteral("Londrina"));
    EXPECT_EQ(Valor(Fornecedor(), "CIDADEREPRESENTANTE"), QStringLiteral("São Paulo"));
    EXPECT_EQ(Valor(Fornecedor(), "UFREPRESENTANTE"), QStringLiteral("SP"));
    // The supplier, typed with 14 digits, reads back as 2, and the partner, with 11 digits, as 1.
    EXPECT_EQ(Valor(Fornecedor(), "TIPOPESSOAFORNECEDOR"), QStringLiteral("2"));
    EXPECT_EQ(Valor(Fornecedor(), "MICROPEQEMPRESA"), QStringLiteral("0"));
    ASSERT_EQ(Socios().RecordCount(), 1);
    Socios().First();
    Conferir(Socios(), kSocio);
    Conferir(Socios(), kListasSocio);
    EXPECT_EQ(Valor(Socios(), "TIPOPESSOASOCIO"), QStringLiteral("1"));

    // And the windows show them.
    Mostrar(*frmFornecedor);
    // The stored digits come back through the CNPJ mask with the literals added.
    EXPECT_EQ(Editor(*frmFornecedor, "CNPJ")->text(), QStringLiteral("11.444.777/0001-61"));
    // The stored bank code 237 is shown with its name, and the stored "D" as "Dias".
    EXPECT_EQ(Lista(*frmFornecedor, "BANCO")->currentText(), QStringLiteral("237 - BRADESCO"));
    EXPECT_EQ(Lista(*frmFornecedor, "UNIDADEPRAZOENTREGA")->currentText(), QStringLiteral("Dias"));
    EXPECT_EQ(frmFornecedor->rgMicroempresa->ItemIndex(), 1);
}

} // namespace
