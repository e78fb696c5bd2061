/*
 * Tests TCadastroFornecedor, which keeps a supplier table and a partner table (mdFornecedor,
 * mdQuadroSocietario), reads the bank-account flag from a header table and reports each saved
 * change through a callback. The fixture gives it a one-row header and a callback that counts
 * calls in alteracoes. Helpers fill rows that pass every row check. Most tests switch
 * validacaoAtiva off while preparing a row, switch it on, then post or save and compare the thrown
 * error, the expected ScriptedInteraction message, the row state, the recorded partner numbers and
 * the change count.
 */
#include "TCadastroFornecedor.h"

#include "Errors.h"
#include "support/ScriptedInteraction.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Numbers whose check digits hold.
const QString kCnpjFornecedor = QStringLiteral("11444777000161");
// Differs from kCnpjFornecedor, so a partner or a supplier can carry a valid CNPJ that is not the
// registered supplier's own.
const QString kCnpjEmpresa = QStringLiteral("11222333000181");
const QString kCpfA = QStringLiteral("11144477735");
const QString kCpfB = QStringLiteral("52998224725");

// Used both by check 15, when the representative's CPF is present, and by check 20, which rejects
// a 7-character representative postal code even without that CPF.
const QString kCepRepresentante = QStringLiteral(
    "O CEP do representante informado deve ter 8 caracteres.\nPor favor, verifique o CEP e tente novamente.");

// The text of the error the action raises; empty when it raises none.
QString Erro(const std::function<void()>& acao)
{
    // Only Exception is caught; any other exception type leaves Erro and reaches the test.
    try {
        acao();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

class TCadastroFornecedorTest : public testing::Test {
protected:
    // The header needs exactly one posted row, because ContaBancoObrigatoria edits that single row
    // in place; only OBRIGATORIOCONTABANCO is declared.
    TCadastroFornecedorTest()
    {
        header.AddField(QStringLiteral("OBRIGATORIOCONTABANCO"), TFieldType::ftString, 1);
        header.Open();
        header.Append();
        header.Post();
    }

    // Looks the field up by its Latin-1 name; Forn and Socio apply it to the supplier and partner
    // tables.
    static TField& F(TDataSet& table, const char* name) { return table.FieldByName(QString::fromLatin1(name)); }
    TField& Forn(const char* name) { return F(cadastro.mdFornecedor, name); }
    TField& Socio(const char* name) { return F(cadastro.mdQuadroSocietario, name); }

    // The tests expect only "1" to require the bank account; "0" and "S" leave check 16 off.
    void ContaBancoObrigatoria(const char* valor)
    {
        header.Edit();
        F(header, "OBRIGATORIOCONTABANCO").SetAsString(QString::fromLatin1(valor));
        header.Post();
    }

    // A legal person that passes every row check while the bank account is
    // not required.
    void NovoFornecedor()
    {
        // The row is left in insert state, not posted. TIPOPESSOAFORNECEDOR keeps its new-row
        // default of 2, so a CNPJ fits, and "São Paulo - SP" also fills CIDADE and UF from the
        // city list.
        cadastro.mdFornecedor.Append();
        Forn("NOME").SetAsString(QStringLiteral("Papelaria Central Ltda"));
        Forn("ENDERECO").SetAsString(QStringLiteral("Rua das Flores"));
        Forn("NUMERO").SetAsString(QStringLiteral("100"));
        Forn("CIDADEUF").SetAsString(QStringLiteral("São Paulo - SP"));
        Forn("CEP").SetAsString(QStringLiteral("01310100"));
        Forn("EMAIL").SetAsString(QStringLiteral("vendas@central.com.br"));
        Forn("TELEFONE").SetAsString(QStringLiteral("1133334444"));
        Forn("CNPJ").SetAsString(kCnpjFornecedor);
    }

    void Representante()
    {
        // The CPF comes first; with it set, checks 10 to 15 apply to the other representative
        // fields, and without it they are skipped.
        Forn("CPFREPRESENTANTE").SetAsString(kCpfB);
        Forn("NOMEREPRESENTANTE").SetAsString(QStringLiteral("Maria Souza"));
        Forn("ENDERECOREPRESENTANTE").SetAsString(QStringLiteral("Av. Brasil"));
        Forn("NUMEROREPRESENTANTE").SetAsString(QStringLiteral("12"));
        Forn("CIDADEUF_REPRESENTANTE").SetAsString(QStringLiteral("Campinas - SP"));
        Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("13010000"));
    }

    void ContaBancaria()
    {
        // The six values check 16 asks for; the branch and account check digits are left unset
        // because the check does not require them.
        Forn("BANCO").SetAsInteger(237);
        Forn("AGENCIA").SetAsInteger(1234);
        Forn("NOMEAGENCIA").SetAsString(QStringLiteral("Centro"));
        Forn("CIDADEUF_AGENCIA").SetAsString(QStringLiteral("São Paulo - SP"));
        Forn("CONTA").SetAsFloat(56789);
        Forn("DATAABERTURACONTA").SetAsDate(QDate(2015, 6, 1));
    }

    void PessoaFisica()
    {
        // The type is set before the number, so with checks on the CPF would be judged as a CPF,
        // not a CNPJ.
        Forn("TIPOPESSOAFORNECEDOR").SetAsInteger(1);
        Forn("CNPJ").SetAsString(kCpfA);
        Forn("TPSEXO").SetAsInteger(2);
        Forn("TPMODELOCNH").SetAsInteger(1);
    }

    // A partner that passes every row check.
    void NovoSocio(const QString& cnpj, const QString& nome, int tipo = 1)
    {
        // The default tipo 1 pairs with a CPF; pass 2 with a CNPJ. Every field the partner row
        // checks ask for is filled, and the row stays in insert state.
        cadastro.mdQuadroSocietario.Append();
        Socio("TIPOPESSOASOCIO").SetAsInteger(tipo);
        Socio("CNPJ").SetAsString(cnpj);
        Socio("NOME").SetAsString(nome);
        Socio("ENDERECO").SetAsString(QStringLiteral("Rua Um"));
        Socio("NUMERO").SetAsString(QStringLiteral("7"));
        Socio("CIDADEUF").SetAsString(QStringLiteral("Campinas - SP"));
        Socio("CEP").SetAsString(QStringLiteral("13010000"));
        Socio("CODTIPOCARGO").SetAsInteger(1);
        Socio("CODTIPOREGISTRO").SetAsInteger(2);
        Socio("DATAREGISTRO").SetAsDate(QDate(2020, 3, 15));
        Socio("NUMEROREGISTRO").SetAsString(QStringLiteral("35201234567"));
    }

    QStringList Cadastrados() const
    {
        QStringList list;
        // Copies the recorded numbers in the order they were recorded, blank entries left by
        // deletions included, so whole lists can be compared.
        for (const QString& cnpj : cadastro.cnpjSociosCadastrados)
            list.append(cnpj);
        return list;
    }

    QStringList NomesSocios()
    {
        QStringList nomes;
        TDataSet& t = cadastro.mdQuadroSocietario;
        // Moves the partner cursor from First to Eof, which posts a pending row; call it only when
        // no row is pending.
        for (t.First(); !t.Eof(); t.Next())
            nomes.append(Socio("NOME").AsString());
        return nomes;
    }

    // Declared before cadastro because cadastro takes this table by reference and the lambda
    // counts into alteracoes, so both must be built first.
    TDataSet header{QStringLiteral("mdHeader")};
    int alteracoes = 0;
    TCadastroFornecedor cadastro{header, [this] { ++alteracoes; }};
};

TEST_F(TCadastroFornecedorTest, NewRowsStartAsLegalPersonSupplierAndNaturalPersonPartner)
{
    cadastro.mdFornecedor.Append();
    // A new supplier row starts as a legal person (2) and with MICROPEQEMPRESA set to false, not
    // null, so check 17 passes untouched.
    EXPECT_EQ(Forn("TIPOPESSOAFORNECEDOR").AsInteger(), 2);
    ASSERT_FALSE(Forn("MICROPEQEMPRESA").IsNull());
    EXPECT_FALSE(Forn("MICROPEQEMPRESA").AsBoolean());

    cadastro.mdQuadroSocietario.Append();
    EXPECT_EQ(Socio("TIPOPESSOASOCIO").AsInteger(), 1);
    // Appending a partner does not count as a change to it.
    EXPECT_FALSE(cadastro.socioAlterado);
}

// Each case starts from a complete legal person, bank not required, with
// checks off while it is prepared, then posts with checks on.
TEST_F(TCadastroFornecedorTest, RowChecksRunInOrderAndStopAtTheFirstFailure)
{
    struct Caso {
        const char* descricao;
        std::function<void()> preparar;
        // A successful post must call the change callback once; a failed one must show an Aviso,
        // throw EAbort, keep the row in insert state, leave its fields untouched and not call the
        // callback.
        QString mensagem;  // empty: the row is posted
    };
    // The leading number in each description is the check's place in the sequence; cases pairing
    // two faults show which check runs first.
    const std::vector<Caso> casos = {
        {"complete legal person", [] {}, QString()},
        {"new row untouched", [this] { cadastro.mdFornecedor.Cancel(); cadastro.mdFornecedor.Append(); },
         QStringLiteral("Informe o nome do fornecedor.")},
        {"1 name blank", [this] { Forn("NOME").SetAsString(QStringLiteral("   ")); },
         QStringLiteral("Informe o nome do fornecedor.")},
        {"2 street", [this] { Forn("ENDERECO").Clear(); }, QStringLiteral("Informe o endereço do fornecedor.")},
        {"3 number", [this] { Forn("NUMERO").Clear(); }, QStringLiteral("Informe o número do fornecedor.")},
        {"4 city pair not in the list",
         [this] { Forn("CIDADEUF").SetAsString(QStringLiteral("São Paulo - SP ")); },
         QStringLiteral("Informe a cidade do fornecedor.")},
        {"5 state", [this] { Forn("UF").Clear(); }, QStringLiteral("Informe a UF do fornecedor.")},
        {"6 postal code", [this] { Forn("CEP").Clear(); }, QStringLiteral("Informe o CEP do fornecedor.")},
        {"6 postal code of 7", [this] { Forn("CEP").SetAsString(QStringLiteral("0131010")); },
         QStringLiteral("O CEP do fornecedor informado deve ter 8 caracteres.\n"
                        "Por favor, verifique o CEP e tente novamente.")},
        {"6 postal code of 8 letters", [this] { Forn("CEP").SetAsString(QStringLiteral("ABCDEFGH")); }, QString()},
        {"7 e-mail", [this] { Forn("EMAIL").Clear(); }, QStringLiteral("Informe o E-mail do fornecedor.")},
        {"8 phone", [this] { Forn("TELEFONE").Clear(); }, QStringLiteral("Informe o Telefone do fornecedor.")},
        {"9 number of a natural person",
         [this] {
             // Switches to a natural person first, so the empty number fails check 9 as a CPF.
             PessoaFisica();
             Forn("CNPJ").Clear();
         },
         QStringLiteral("Informe o CNPJ do fornecedor.")},
        {"complete representative", [this] { Representante(); }, QString()},
        {"10 representative's name",
         [this] {
             Representante();
             Forn("NOMEREPRESENTANTE").Clear();
         },
         QStringLiteral("Informe o nome do representante.")},
        {"11 representative's street",
         [this] {
             Representante();
             Forn("ENDERECOREPRESENTANTE").Clear();
         },
         QStringLiteral("Informe o endereço do representante.")},
        {"12 representative's number",
         [this] {
             Representante();
             Forn("NUMEROREPRESENTANTE").Clear();
         },
         QStringLiteral("Informe a número do endereço do representante.")},
        {"13 representative's city pair not in the list",
         [this] {
             Representante();
             Forn("CIDADEUF_REPRESENTANTE").SetAsString(QStringLiteral("Campinas"));
         },
         QStringLiteral("Informe a cidade do representante.")},
        {"14 representative's state",
         [this] {
             Representante();
             Forn("UFREPRESENTANTE").Clear();
         },
         QStringLiteral("Informe a UF do representante.")},
        {"15 representative's postal code",
         [this] {
             Representante();
             Forn("CEPREPRESENTANTE").Clear();
         },
         QStringLiteral("Informe o CEP do representante.")},
        {"15 representative's postal code of 7 comes before the bank",
         [this] {
             // A 7-character representative postal code plus a required bank: the representative's
             // message wins, so check 15 runs before check 16.
             Representante();
             Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("1301000"));
             ContaBancoObrigatoria("1");
         },
         kCepRepresentante},
        {"10-15 skipped without the representative's CPF",
         [this] {
             // With the CPF cleared, the cleared name and city pair raise nothing, because checks
             // 10 to 15 depend on the CPF.
             Representante();
             Forn("CPFREPRESENTANTE").Clear();
             Forn("NOMEREPRESENTANTE").Clear();
             Forn("CIDADEUF_REPRESENTANTE").Clear();
         },
         QString()},
        {"16 no bank", [this] { ContaBancoObrigatoria("1"); }, QStringLiteral("Informe o nome do Banco.")},
        {"16 branch",
         [this] {
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("AGENCIA").Clear();
         },
         QStringLiteral("Informe a agência.")},
        {"16 branch name",
         [this] {
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("NOMEAGENCIA").Clear();
         },
         QStringLiteral("Informe o nome da agência.")},
        {"16 branch city",
         [this] {
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("CIDADEUF_AGENCIA").Clear();
         },
         QStringLiteral("Informe o nome da Cidade/UF Agência.")},
        {"16 account",
         [this] {
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("CONTA").Clear();
         },
         QStringLiteral("Informe a conta.")},
        {"16 opening date",
         [this] {
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("DATAABERTURACONTA").Clear();
         },
         QStringLiteral("Informe a data de abertura da conta.")},
        {"16 check digits and the branch's own city are not required",
         [this] {
             // A city pair outside the list is accepted here, so check 16 needs only a non-empty
             // branch city text.
             ContaBancoObrigatoria("1");
             ContaBancaria();
             Forn("CIDADEUF_AGENCIA").SetAsString(QStringLiteral("Lugar Nenhum - ZZ"));
         },
         QString()},
        {"16 skipped for any other header value", [this] { ContaBancoObrigatoria("S"); }, QString()},
        {"17 micro-enterprise unset", [this] { Forn("MICROPEQEMPRESA").Clear(); },
         QStringLiteral("Informe se o fornecedor é enquadrado como microempresa.")},
        {"17 not asked of a natural person",
         [this] {
             // MICROPEQEMPRESA is asked of a legal person only.
             PessoaFisica();
             Forn("MICROPEQEMPRESA").Clear();
         },
         QString()},
        {"18 sex",
         [this] {
             PessoaFisica();
             Forn("TPSEXO").Clear();
             Forn("TPMODELOCNH").Clear();
         },
         QStringLiteral("Informe o sexo da pessoa.")},
        {"19 licence model",
         [this] {
             PessoaFisica();
             Forn("TPMODELOCNH").Clear();
         },
         QStringLiteral("Informe o modelo da CNH.")},
        {"18-19 not stated passes",
         [this] {
             // Zero counts as a stated value for sex and licence model; only a cleared field fails
             // checks 18 and 19.
             PessoaFisica();
             Forn("TPSEXO").SetAsInteger(0);
             Forn("TPMODELOCNH").SetAsInteger(0);
         },
         QString()},
        {"20 stray representative's postal code of 7",
         [this] { Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("1301000")); }, kCepRepresentante},
        {"20 comes after the bank",
         [this] {
             // Both the bank and the stray postal code are wrong, and the bank message shows, so
             // check 20 comes after check 16.
             Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("1301000"));
             ContaBancoObrigatoria("1");
         },
         QStringLiteral("Informe o nome do Banco.")},
        {"20 comes after the micro-enterprise question",
         [this] {
             Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("1301000"));
             Forn("MICROPEQEMPRESA").Clear();
         },
         QStringLiteral("Informe se o fornecedor é enquadrado como microempresa.")},
    };

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        // Checks are off while the row is rebuilt, so Esvaziar, the header edit and the case's own
        // changes cannot raise anything.
        cadastro.validacaoAtiva = false;
        cadastro.Esvaziar();
        ContaBancoObrigatoria("0");
        NovoFornecedor();
        caso.preparar();
        // Captured after preparation, so a failed post can be shown to leave the typed e-mail
        // unchanged.
        const QString email = Forn("EMAIL").AsString();
        cadastro.validacaoAtiva = true;
        // Reset after preparation, so only the post under test is counted.
        alteracoes = 0;

        // A fresh script per case, so an expected message belongs to that case only.
        ScriptedInteraction script;
        if (caso.mensagem.isEmpty()) {
            EXPECT_NO_THROW(cadastro.mdFornecedor.Post());
            EXPECT_EQ(alteracoes, 1);
        } else {
            script.Expect(MessageKind::Aviso, caso.mensagem);
            EXPECT_THROW(cadastro.mdFornecedor.Post(), EAbort);
            EXPECT_EQ(cadastro.mdFornecedor.State(), TDataSetState::dsInsert);
            EXPECT_EQ(Forn("EMAIL").AsString(), email);
            EXPECT_EQ(alteracoes, 0);
        }
    }
}

// validacaoAtiva is never switched on here; with checks off, malformed numbers and an empty
// partner are posted, and each post still calls the callback once.
TEST_F(TCadastroFornecedorTest, ChecksOffLetAnyRowAndNumberThrough)
{
    ScriptedInteraction script;
    cadastro.mdFornecedor.Append();
    Forn("CNPJ").SetAsString(QStringLiteral("abc"));
    Forn("CPFREPRESENTANTE").SetAsString(QStringLiteral("123"));
    Forn("CEPREPRESENTANTE").SetAsString(QStringLiteral("1"));
    cadastro.mdFornecedor.Post();
    EXPECT_EQ(Forn("CNPJ").AsString(), QStringLiteral("abc"));
    EXPECT_EQ(Forn("CPFREPRESENTANTE").AsString(), QStringLiteral("123"));

    cadastro.mdQuadroSocietario.Append();
    Socio("CNPJ").SetAsString(QString());
    cadastro.mdQuadroSocietario.Post();
    // An empty partner number is posted with checks off.
    EXPECT_EQ(cadastro.mdQuadroSocietario.RecordCount(), 1);
    EXPECT_EQ(alteracoes, 2);
}

// The supplier's number follows its type and is checked for its length; the
// representative's CPF and the partner's number are not.
TEST_F(TCadastroFornecedorTest, NumberChecksWhileChecksAreOn)
{
    // Representante uses CPFREPRESENTANTE on the supplier row; Fornecedor and Socio use the CNPJ
    // field of their own table.
    enum class Campo { Fornecedor, Representante, Socio };
    struct Caso {
        Campo campo;
        const char* tipo;
        QString valor;
        QString erro;  // empty: stored
    };
    const QString cpfInvalido = QStringLiteral("CPF inválido.");
    const QString cnpjInvalido = QStringLiteral("CNPJ inválido.");
    const QString pontuado = QStringLiteral("111.444.777-35");
    // A dotted number fails as a floating-point conversion before any check digit is tested, so
    // the field takes only digits.
    const QString pontuadoNaoConverte = QStringLiteral("'111.444.777-35' is not a valid floating point value");
    // A supplier of type 1 needs a CPF of 11 digits with valid check digits, e.g. "1234567890"
    // fails on length. The representative and the partner accept 10 digits. A partner with a blank
    // type is judged as a CNPJ, while a supplier with a blank type takes "abc" unchecked.
    const std::vector<Caso> casos = {
        {Campo::Fornecedor, "1", kCpfA, QString()},
        {Campo::Fornecedor, "1", QStringLiteral("01234567890"), QString()},
        {Campo::Fornecedor, "1", QStringLiteral("1234567890"), cpfInvalido},
        {Campo::Fornecedor, "1", QStringLiteral("11144477736"), cpfInvalido},
        {Campo::Fornecedor, "1", kCnpjEmpresa, cpfInvalido},
        {Campo::Fornecedor, "1", pontuado, pontuadoNaoConverte},
        {Campo::Fornecedor, "2", kCnpjEmpresa, QString()},
        {Campo::Fornecedor, "2", QStringLiteral("11222333000182"), cnpjInvalido},
        {Campo::Fornecedor, "2", kCpfA, cnpjInvalido},
        // Emptied: the row's check asks for the number when it is posted.
        {Campo::Fornecedor, "2", QString(), QString()},
        {Campo::Fornecedor, "", QStringLiteral("abc"), QString()},
        {Campo::Representante, "2", QString(), QString()},
        {Campo::Representante, "2", kCpfB, QString()},
        {Campo::Representante, "2", QStringLiteral("1234567890"), QString()},
        {Campo::Representante, "2", QStringLiteral("52998224726"), cpfInvalido},
        {Campo::Representante, "2", pontuado, pontuadoNaoConverte},
        {Campo::Socio, "1", kCpfA, QString()},
        {Campo::Socio, "1", QStringLiteral("1234567890"), QString()},
        {Campo::Socio, "1", kCnpjEmpresa, cpfInvalido},
        {Campo::Socio, "1", pontuado, pontuadoNaoConverte},
        {Campo::Socio, "1", QString(), QString()},
        {Campo::Socio, "2", kCnpjEmpresa, QString()},
        {Campo::Socio, "2", kCpfA, cnpjInvalido},
        {Campo::Socio, "", kCnpjEmpresa, QString()},
        {Campo::Socio, "", kCpfA, cnpjInvalido},
    };

    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("field %1, type '%2', value '%3'")
                         .arg(static_cast<int>(caso.campo))
                         .arg(QString::fromLatin1(caso.tipo), caso.valor)
                         .toStdString());
        // Each case starts from an empty register with checks off, so setting the type and the
        // seed value "1" can never fail.
        cadastro.validacaoAtiva = false;
        cadastro.Esvaziar();
        TDataSet& tabela = caso.campo == Campo::Socio ? cadastro.mdQuadroSocietario : cadastro.mdFornecedor;
        tabela.Append();
        F(tabela, caso.campo == Campo::Socio ? "TIPOPESSOASOCIO" : "TIPOPESSOAFORNECEDOR")
            .SetAsString(QString::fromLatin1(caso.tipo));
        TField& numero = F(tabela, caso.campo == Campo::Representante ? "CPFREPRESENTANTE" : "CNPJ");
        numero.SetAsString(QStringLiteral("1"));  // the value a refusal must keep
        cadastro.validacaoAtiva = true;

        EXPECT_EQ(Erro([&] { numero.SetAsString(caso.valor); }), caso.erro);
        // A refused value leaves the earlier "1" in place; an accepted one is stored as typed.
        EXPECT_EQ(numero.AsString(), caso.erro.isEmpty() ? caso.valor : QStringLiteral("1"));
    }
}

TEST_F(TCadastroFornecedorTest, FormattedPartnerNumberFollowsTheNumberAndSurvivesAnyLoadedText)
{
    // Eleven digits take the CPF mask, e.g. "11144477735" gives "111.444.777-35"; fourteen take
    // the CNPJ mask. Ten digits, letters of either length and an empty number come back unchanged,
    // so the mask needs both the right length and digits.
    const std::vector<std::pair<QString, QString>> casos = {
        {kCpfA, QStringLiteral("111.444.777-35")},
        {QStringLiteral("01234567890"), QStringLiteral("012.345.678-90")},
        {kCnpjEmpresa, QStringLiteral("11.222.333/0001-81")},
        {QStringLiteral("1234567890"), QStringLiteral("1234567890")},
        {QStringLiteral("abcdefghijk"), QStringLiteral("abcdefghijk")},
        {QStringLiteral("abcdefghijklmn"), QStringLiteral("abcdefghijklmn")},
        {QString(), QString()},
    };
    for (const auto& [cnpj, formatado] : casos) {
        SCOPED_TRACE(cnpj.toStdString());
        // Checks stay off, so any text is posted and each case adds one more partner row.
        cadastro.mdQuadroSocietario.Append();
        Socio("CNPJ").SetAsString(cnpj);
        Socio("NOME").SetAsString(QStringLiteral("Sócio"));
        cadastro.mdQuadroSocietario.Post();
        EXPECT_EQ(Socio("CNPJFORMATADO").AsString(), formatado);
    }
}

TEST_F(TCadastroFornecedorTest, CityAndStateComeFromTheCityListInItsSpelling)
{
    cadastro.mdFornecedor.Append();
    // The match ignores case, and CIDADE and UF take the list's spelling, not the typed one.
    Forn("CIDADEUF").SetAsString(QStringLiteral("são paulo - sp"));
    EXPECT_EQ(Forn("CIDADE").AsString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(Forn("UF").AsString(), QStringLiteral("SP"));

    // A pair not in the list clears CIDADE and UF to empty text, not to null.
    Forn("CIDADEUF").SetAsString(QStringLiteral("São Paulo"));
    EXPECT_FALSE(Forn("CIDADE").IsNull());
    EXPECT_EQ(Forn("CIDADE").AsString(), QString());
    EXPECT_EQ(Forn("UF").AsString(), QString());

    Forn("CIDADEUF").SetAsString(QStringLiteral("Campinas - SP"));
    // An empty pair makes both fields null.
    Forn("CIDADEUF").SetAsString(QString());
    EXPECT_TRUE(Forn("CIDADE").IsNull());
    EXPECT_TRUE(Forn("UF").IsNull());

    cadastro.mdQuadroSocietario.Append();
    Socio("CIDADEUF").SetAsString(QStringLiteral("CAMPINAS - SP"));
    EXPECT_EQ(Socio("CIDADE").AsString(), QStringLiteral("Campinas"));
    EXPECT_EQ(Socio("UF").AsString(), QStringLiteral("SP"));
}

TEST_F(TCadastroFornecedorTest, LongCityNameIsCutOnlyInTheSuppliersOwnCity)
{
    // 32 characters, so CIDADE keeps the first 30 while the representative and branch cities keep
    // all of them.
    const QString vilaBela = QStringLiteral("Vila Bela da Santíssima Trindade");
    const QString cidadeUF = vilaBela + QStringLiteral(" - MT");
    cadastro.mdFornecedor.Append();
    Forn("CIDADEUF").SetAsString(cidadeUF);
    Forn("CIDADEUF_REPRESENTANTE").SetAsString(cidadeUF);
    Forn("CIDADEUF_AGENCIA").SetAsString(cidadeUF);
    EXPECT_EQ(Forn("CIDADE").AsString(), vilaBela.left(30));
    EXPECT_EQ(Forn("CIDADEREPRESENTANTE").AsString(), vilaBela);
    EXPECT_EQ(Forn("CIDADEAGENCIA").AsString(), vilaBela);
    EXPECT_EQ(Forn("UFAGENCIA").AsString(), QStringLiteral("MT"));
}

TEST_F(TCadastroFornecedorTest, SeparatorsAndLineBreaksAreRefusedAtEntry)
{
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("Loja A|B"), QStringLiteral("O caractere \"|\" não pode ser usado em \"Nome\".")},
        {QStringLiteral("Loja A\r\nB"), QStringLiteral("\"Nome\" não pode conter quebras de linha.")},
        {QStringLiteral("Loja A\nB"), QStringLiteral("\"Nome\" não pode conter quebras de linha.")},
    };
    cadastro.mdFornecedor.Append();
    Forn("NOME").SetAsString(QStringLiteral("Loja A"));
    // The same refusal holds with checks off and on, and the field keeps its earlier value each
    // time.
    for (const auto& [valor, erro] : casos) {
        for (bool ativa : {false, true}) {
            cadastro.validacaoAtiva = ativa;
            EXPECT_EQ(Erro([&] { Forn("NOME").SetAsString(valor); }), erro);
            EXPECT_EQ(Forn("NOME").AsString(), QStringLiteral("Loja A"));
        }
    }

    cadastro.mdQuadroSocietario.Append();
    EXPECT_EQ(Erro([&] { Socio("ENDERECO").SetAsString(QStringLiteral("Rua|1")); }),
              QStringLiteral("O caractere \"|\" não pode ser usado em \"Endereço\"."));
}

// Every refusal of a value that the file cannot carry, for every text field
// of both tables, names the field by its caption in the window where it is
// edited. Each row starts with the new-row person type: a legal-person
// supplier, a natural-person partner.
TEST_F(TCadastroFornecedorTest, RefusedTextNamesTheFieldAsTheWindowCaptionsIt)
{
    // Representative fields share the supplier's plain captions, e.g. NOMEREPRESENTANTE is "Nome".
    // CNPJ is "CNPJ" because a new supplier row is a legal person.
    const std::vector<std::pair<const char*, const char*>> fornecedor = {
        {"NOME", "Nome"}, {"ENDERECO", "Endereço"}, {"NUMERO", "Número"}, {"COMPLEMENTO", "Complemento"},
        {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}, {"UF", "UF"}, {"CEP", "CEP"}, {"EMAIL", "E-mail"},
        {"TELEFONE", "Telefone"}, {"FAX", "Fax"}, {"CELULAR", "Celular"}, {"CNPJ", "CNPJ"},
        {"INSCRICAOESTADUAL", "Inscrição Estadual"}, {"INSCRICAOMUNICIPAL", "Inscrição Municipal"},
        {"NOMECONTADOR", "Nome do Contador"}, {"TELEFONECONTADOR", "Telefone do Contador"},
        {"NOMEREPRESENTANTE", "Nome"}, {"CPFREPRESENTANTE", "CPF"}, {"RGREPRESENTANTE", "RG"},
        {"ENDERECOREPRESENTANTE", "Endereço"}, {"NUMEROREPRESENTANTE", "Número"},
        {"COMPLEMENTOREPRESENTANTE", "Complemento"}, {"BAIRROREPRESENTANTE", "Bairro"},
        {"CIDADEREPRESENTANTE", "Cidade"}, {"UFREPRESENTANTE", "UF"}, {"CEPREPRESENTANTE", "CEP"},
        {"EMAILREPRESENTANTE", "E-mail"}, {"TELEFONEREPRESENTANTE", "Telefone"}, {"DIGITOAGENCIA", "Agência"},
        {"NOMEAGENCIA", "Nome agência"}, {"CIDADEAGENCIA", "Cidade Agência"}, {"UFAGENCIA", "UF Agência"},
        {"DIGITOCONTA", "Conta"}, {"UNIDADEPRAZOENTREGA", "Prazo de entrega/execução"},
        {"DSRGEMISSOR", "Orgão emissor"}, {"DSRGUF", "Estado emissor"}, {"NRTITULOELEITORZONA", "Zona"},
        {"NRTITULOELEITORSECAO", "Seção"}, {"NRTITULOELEITOR", "Número do título de eleitor"},
        {"NRTITULOELEITORDIGITO", "Dígito"}, {"NRREGISTROCNH", "Número da CNH"}, {"CIDADEUF", "Cidade/UF"},
        {"CIDADEUF_AGENCIA", "Cidade/UF Agência"}, {"CIDADEUF_REPRESENTANTE", "Cidade/UF"},
    };
    // The partner's CNPJ is captioned "CPF" and INSCRICAOESTADUAL "RG" because a new partner row
    // is a natural person.
    const std::vector<std::pair<const char*, const char*>> socio = {
        {"CNPJ", "CPF"}, {"NOME", "Nome"}, {"ENDERECO", "Endereço"}, {"NUMERO", "Número"},
        {"COMPLEMENTO", "Complemento"}, {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}, {"UF", "UF"}, {"CEP", "CEP"},
        {"EMAIL", "E-mail"}, {"TELEFONE", "Telefone"}, {"FAX", "Fax"}, {"CELULAR", "Celular"},
        {"INSCRICAOMUNICIPAL", "Inscrição Municipal"}, {"INSCRICAOESTADUAL", "RG"},
        {"TELEFONECONTADOR", "Telefone do contador"}, {"NOMECONTADOR", "Nome do contador"},
        {"NUMEROREGISTRO", "Número do registro"}, {"CNPJFORMATADO", "CPF / CNPJ"}, {"CIDADEUF", "Cidade/UF"},
    };
    // Abbreviations the windows show in capitals; any other word in capitals
    // would be an internal name.
    const QStringList siglas = {QStringLiteral("UF"), QStringLiteral("CEP"), QStringLiteral("CNPJ"),
                                QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("CNH")};
    // Any run of two or more capitals or underscores is taken as a word that must be one of
    // siglas, so an internal field name such as NOMEAGENCIA inside a message fails.
    const QRegularExpression maiusculas(QStringLiteral("\\b[A-Z_]{2,}\\b"));

    const auto conferir = [&](TDataSet& tabela, const std::vector<std::pair<const char*, const char*>>& casos) {
        // One appended row per table; its default person type decides captions that depend on it.
        tabela.Append();
        QStringList textos;
        for (int i = 0; i < tabela.FieldCount(); ++i) {
            if (tabela.Fields(i).IsText())
                textos << tabela.Fields(i).FieldName();
        }
        QStringList cobertos;
        for (const auto& [campo, rotulo] : casos) {
            SCOPED_TRACE(campo);
            cobertos << QString::fromLatin1(campo);
            const QString nome = QString::fromUtf8(rotulo);
            const std::pair<QString, QString> recusas[] = {
                {QStringLiteral("|"), QStringLiteral("O caractere \"|\" não pode ser usado em \"%1\".")},
                {QStringLiteral("\n"), QStringLiteral("\"%1\" não pode conter quebras de linha.")},
                {QStringLiteral("Ω"), QStringLiteral("O caractere \"Ω\" não pode ser usado em \"%1\".")},
            };
            for (const auto& [valor, mensagem] : recusas) {
                const QString erro = Erro([&] { F(tabela, campo).SetAsString(valor); });
                EXPECT_EQ(erro, mensagem.arg(nome));
                for (const QRegularExpressionMatch& palavra : maiusculas.globalMatch(erro))
                    EXPECT_TRUE(siglas.contains(palavra.captured())) << palavra.captured().toStdString();
            }
        }
        // Comparing lists, not sets: a text field added to a table, or moved, fails here until
        // this table of captions follows it.
        EXPECT_EQ(cobertos, textos) << "every text field, in declared order";
    };
    conferir(cadastro.mdFornecedor, fornecedor);
    conferir(cadastro.mdQuadroSocietario, socio);
}

TEST_F(TCadastroFornecedorTest, NumberAndStateRegistrationAreNamedAfterThePersonType)
{
    struct Caso {
        TDataSet& tabela;
        const char* tipo;
        int valor;
        const char* numero;
        const char* inscricao;
    };
    // Two partners posted with checks off, a natural person and a legal person, so each type has a
    // row to show.
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.mdQuadroSocietario.Post();
    NovoSocio(kCnpjEmpresa, QStringLiteral("Bruno Empresa"), 2);
    cadastro.mdQuadroSocietario.Post();
    cadastro.mdFornecedor.Append();
    const std::vector<Caso> casos = {
        {cadastro.mdFornecedor, "TIPOPESSOAFORNECEDOR", 1, "CPF", "RG"},
        {cadastro.mdFornecedor, "TIPOPESSOAFORNECEDOR", 2, "CNPJ", "Inscrição Estadual"},
        {cadastro.mdQuadroSocietario, "TIPOPESSOASOCIO", 1, "CPF", "RG"},
        {cadastro.mdQuadroSocietario, "TIPOPESSOASOCIO", 2, "CNPJ", "Inscrição Estadual"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.valor));
        const bool socio = &c.tabela == &cadastro.mdQuadroSocietario;
        if (socio) {
            // The partner shown decides, as it does for the window's captions.
            c.tabela.First();
            // Works with exactly two partners: if the first shown row has the other type, the next
            // one has this type.
            if (F(c.tabela, c.tipo).AsInteger() != c.valor)
                c.tabela.Next();
            // Edit makes the row writable so the refusal can be provoked; Cancel below returns to
            // browse state before the next case moves the cursor.
            c.tabela.Edit();
        } else {
            F(c.tabela, c.tipo).SetAsInteger(c.valor);
        }
        ASSERT_EQ(F(c.tabela, c.tipo).AsInteger(), c.valor);
        EXPECT_EQ(Erro([&] { F(c.tabela, "INSCRICAOESTADUAL").SetAsString(QStringLiteral("1|2")); }),
                  QStringLiteral("O caractere \"|\" não pode ser usado em \"%1\".").arg(QString::fromUtf8(c.inscricao)));
        // The caption of CNPJ follows the shown row's person type.
        EXPECT_EQ(F(c.tabela, "CNPJ").DisplayLabel(), QString::fromUtf8(c.numero));
        if (socio)
            c.tabela.Cancel();
    }
}

TEST_F(TCadastroFornecedorTest, PartnerRowChecksRunInOrder)
{
    struct Caso {
        const char* campo;
        QString valor;
        QString mensagem;
    };
    // Each case spoils one field of an otherwise complete partner, so the message names only that
    // field. A postal code of 9 characters fails like one of 7, and a city pair in the wrong state
    // counts as not in the list.
    const std::vector<Caso> casos = {
        {"NOME", QStringLiteral(" "), QStringLiteral("O nome do sócio é obrigatório e deve ser preenchido.")},
        {"ENDERECO", QString(), QStringLiteral("Informe o endereço do quadro societário.")},
        {"NUMERO", QString(), QStringLiteral("Informe o número do quadro societário.")},
        {"CIDADEUF", QStringLiteral("Campinas - RJ"), QStringLiteral("Informe a cidade do quadro societário.")},
        {"UF", QString(), QStringLiteral("Informe a UF do quadro societário.")},
        {"CEP", QString(), QStringLiteral("Informe o CEP do quadro societário.")},
        {"CEP", QStringLiteral("130100000"),
         QStringLiteral("O CEP do quadro societário informado deve ter 8 caracteres.\n"
                        "Por favor, verifique o CEP e tente novamente.")},
        {"CODTIPOCARGO", QString(),
         QStringLiteral("O tipo de cargo ou função do sócio é obrigatório e deve ser preenchido.")},
        {"CODTIPOREGISTRO", QString(),
         QStringLiteral("O tipo de registro do sócio é obrigatório e deve ser preenchido.")},
        {"DATAREGISTRO", QString(), QStringLiteral("A data do registro do sócio é obrigatório e deve ser preenchido.")},
        {"NUMEROREGISTRO", QString(),
         QStringLiteral("O número do registro do sócio é obrigatório e deve ser preenchido.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        cadastro.validacaoAtiva = false;
        cadastro.Esvaziar();
        NovoSocio(kCpfA, QStringLiteral("Ana"));
        // SetAsString with an empty QString clears even non-text fields such as CODTIPOCARGO and
        // DATAREGISTRO.
        Socio(caso.campo).SetAsString(caso.valor);
        cadastro.validacaoAtiva = true;

        ScriptedInteraction script;
        script.Expect(MessageKind::Aviso, caso.mensagem);
        EXPECT_THROW(cadastro.mdQuadroSocietario.Post(), EAbort);
        EXPECT_EQ(cadastro.mdQuadroSocietario.State(), TDataSetState::dsInsert);
    }

    // The number comes first of all.
    cadastro.Esvaziar();
    // An untouched new row shows the number's message, not the name's, so the number is checked
    // before any other partner field.
    cadastro.mdQuadroSocietario.Append();
    ScriptedInteraction script;
    script.Expect(MessageKind::Aviso, QStringLiteral("O CPF/CNPJ do sócio é obrigatório e deve ser preenchido."));
    EXPECT_THROW(cadastro.mdQuadroSocietario.Post(), EAbort);
}

class TCadastroFornecedorSocioTest : public TCadastroFornecedorTest {
protected:
    // A complete supplier is posted with checks off; checks are then on for every test, and the
    // count starts at zero.
    TCadastroFornecedorSocioTest()
    {
        NovoFornecedor();
        cadastro.mdFornecedor.Post();
        cadastro.validacaoAtiva = true;
        alteracoes = 0;
    }

    const QString fornecedorJaCadastrado = QStringLiteral(
        "O CNPJ/CPF já está cadastrado como fornecedor.\nPor favor, verifique o CNPJ/CPF e tente novamente.");
    const QString jaCadastrado =
        QStringLiteral("O CNPJ/CPF já está cadastrado.\nPor favor, verifique o CNPJ/CPF e tente novamente.");
    // Shared by the whole test, so a test expects each message before the call that shows it.
    ScriptedInteraction script;
};

TEST_F(TCadastroFornecedorSocioTest, SavingRecordsTheNumberAndKeepsNameOrder)
{
    NovoSocio(kCpfB, QStringLiteral("Bruno"));
    cadastro.GravarSocio();
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();

    // Numbers are recorded in save order, Bruno's first, while the table lists partners by name.
    EXPECT_EQ(Cadastrados(), QStringList({kCpfB, kCpfA}));
    EXPECT_EQ(NomesSocios(), QStringList({QStringLiteral("Ana"), QStringLiteral("Bruno")}));
    EXPECT_EQ(alteracoes, 2);
}

TEST_F(TCadastroFornecedorSocioTest, SavingWithoutAPendingRowDoesNothing)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();
    // With no row pending, the second save neither records the number again nor calls the
    // callback.
    cadastro.GravarSocio();
    EXPECT_EQ(Cadastrados(), QStringList({kCpfA}));
    EXPECT_EQ(alteracoes, 1);
}

TEST_F(TCadastroFornecedorSocioTest, SuppliersOwnNumberIsRefusedBeforeTheRowChecks)
{
    // The row lacks a name and other required fields, yet the refusal names the number, so
    // comparison with the supplier's number comes before the row checks.
    cadastro.mdQuadroSocietario.Append();
    Socio("TIPOPESSOASOCIO").SetAsInteger(2);
    Socio("CNPJ").SetAsString(kCnpjFornecedor);
    EXPECT_EQ(Erro([this] { cadastro.GravarSocio(); }), fornecedorJaCadastrado);
    EXPECT_EQ(cadastro.mdQuadroSocietario.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Socio("CNPJ").AsString(), kCnpjFornecedor);
    // A refused save records nothing.
    EXPECT_EQ(cadastro.cnpjSociosCadastrados.Count(), 0);
}

TEST_F(TCadastroFornecedorSocioTest, BothNumbersEmptyCountAsTheSuppliersNumber)
{
    cadastro.validacaoAtiva = false;
    cadastro.Esvaziar();
    cadastro.mdFornecedor.Append();
    // Checks are off, so a supplier with no number is posted.
    cadastro.mdFornecedor.Post();
    cadastro.validacaoAtiva = true;

    cadastro.mdQuadroSocietario.Append();
    // An empty partner number equals the supplier's empty number, so this refusal shows instead of
    // the partner's own "number required" message.
    EXPECT_EQ(Erro([this] { cadastro.GravarSocio(); }), fornecedorJaCadastrado);
}

TEST_F(TCadastroFornecedorSocioTest, RegisteredNumberIsRefusedForANewPartnerOnly)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();

    NovoSocio(kCpfA, QStringLiteral("Outra Ana"));
    EXPECT_EQ(Erro([this] { cadastro.GravarSocio(); }), jaCadastrado);
    EXPECT_EQ(cadastro.mdQuadroSocietario.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Socio("NOME").AsString(), QStringLiteral("Outra Ana"));
    cadastro.mdQuadroSocietario.Cancel();

    // An edited partner is saved and its number recorded once more.
    cadastro.mdQuadroSocietario.Edit();
    Socio("NOME").SetAsString(QStringLiteral("Ana Maria"));
    cadastro.GravarSocio();
    EXPECT_EQ(Cadastrados(), QStringList({kCpfA, kCpfA}));

    // Deleting it blanks both entries, so the number may be registered again.
    script.Expect(MessageKind::Confirmacao, QStringLiteral("Tem certeza que deseja excluir este registro?"), mrYes);
    // Every entry equal to the deleted number is blanked, not removed, so the list keeps its
    // length.
    cadastro.ExcluirSocio();
    EXPECT_EQ(Cadastrados(), QStringList({QString(), QString()}));
    EXPECT_TRUE(cadastro.mdQuadroSocietario.IsEmpty());

    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();
    // The blanks no longer match, so the same CPF is accepted and appended at the end.
    EXPECT_EQ(Cadastrados(), QStringList({QString(), QString(), kCpfA}));
}

TEST_F(TCadastroFornecedorSocioTest, DeletingAsksFirstAndTellsTheChange)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();
    NovoSocio(kCpfB, QStringLiteral("Bruno"));
    cadastro.GravarSocio();
    alteracoes = 0;

    // Declining leaves rows, numbers and the change count untouched.
    script.Expect(MessageKind::Confirmacao, QStringLiteral("Tem certeza que deseja excluir este registro?"), mrNo);
    cadastro.ExcluirSocio();
    EXPECT_EQ(NomesSocios(), QStringList({QStringLiteral("Ana"), QStringLiteral("Bruno")}));
    EXPECT_EQ(Cadastrados(), QStringList({kCpfA, kCpfB}));

    // Selects Ana, the first by name; deletion acts on the shown row.
    cadastro.mdQuadroSocietario.First();
    script.Expect(MessageKind::Confirmacao, QStringLiteral("Tem certeza que deseja excluir este registro?"), mrYes);
    cadastro.ExcluirSocio();
    EXPECT_EQ(NomesSocios(), QStringList({QStringLiteral("Bruno")}));
    // Ana's entry is blanked at its own position, and only the confirmed deletion calls the
    // callback.
    EXPECT_EQ(Cadastrados(), QStringList({QString(), kCpfB}));
    EXPECT_EQ(alteracoes, 1);
}

TEST_F(TCadastroFornecedorSocioTest, DeletingAPendingNewPartnerDiscardsIt)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    // The confirmation is asked even for an unsaved row, which is then discarded rather than
    // deleted.
    script.Expect(MessageKind::Confirmacao, QStringLiteral("Tem certeza que deseja excluir este registro?"), mrYes);
    cadastro.ExcluirSocio();
    EXPECT_EQ(cadastro.mdQuadroSocietario.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(cadastro.mdQuadroSocietario.IsEmpty());
}

TEST_F(TCadastroFornecedorSocioTest, PartnerPostedByMovingAwayIsNotRecorded)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();

    // Moving off the pending row posts it without the saving steps, so
    // neither the duplicate test runs nor is the number recorded.
    NovoSocio(kCpfA, QStringLiteral("Beatriz"));
    cadastro.mdQuadroSocietario.First();
    EXPECT_EQ(NomesSocios(), QStringList({QStringLiteral("Ana"), QStringLiteral("Beatriz")}));
    EXPECT_EQ(Cadastrados(), QStringList({kCpfA}));
}

TEST_F(TCadastroFornecedorSocioTest, FailedRowCheckLeavesTheListAlone)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    Socio("NUMEROREGISTRO").Clear();
    // The row check's Aviso shows and its EAbort leaves GravarSocio, so a number is recorded only
    // after the row posts.
    script.Expect(MessageKind::Aviso,
                  QStringLiteral("O número do registro do sócio é obrigatório e deve ser preenchido."));
    EXPECT_THROW(cadastro.GravarSocio(), EAbort);
    EXPECT_EQ(cadastro.mdQuadroSocietario.State(), TDataSetState::dsInsert);
    EXPECT_EQ(cadastro.cnpjSociosCadastrados.Count(), 0);
}

TEST_F(TCadastroFornecedorSocioTest, PartnerChangedFollowsTheShownRow)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();
    cadastro.mdQuadroSocietario.Append();
    // A freshly appended row is not yet changed.
    EXPECT_FALSE(cadastro.socioAlterado);
    Socio("NOME").SetAsString(QStringLiteral("Bruno"));
    EXPECT_TRUE(cadastro.socioAlterado);

    cadastro.mdQuadroSocietario.Cancel();
    cadastro.mdQuadroSocietario.First();
    // Moving to a stored row resets the flag; it tracks edits of the shown row only.
    EXPECT_FALSE(cadastro.socioAlterado);
    cadastro.mdQuadroSocietario.Edit();
    Socio("EMAIL").SetAsString(QStringLiteral("ana@x.com"));
    EXPECT_TRUE(cadastro.socioAlterado);
}

TEST_F(TCadastroFornecedorSocioTest, EmptyingStartsTheLoadOver)
{
    NovoSocio(kCpfA, QStringLiteral("Ana"));
    cadastro.GravarSocio();
    // Clears both tables and the recorded numbers, so a new load starts with nothing left from the
    // last one.
    cadastro.Esvaziar();
    EXPECT_TRUE(cadastro.mdFornecedor.IsEmpty());
    EXPECT_TRUE(cadastro.mdQuadroSocietario.IsEmpty());
    EXPECT_EQ(cadastro.cnpjSociosCadastrados.Count(), 0);
}

} // namespace
