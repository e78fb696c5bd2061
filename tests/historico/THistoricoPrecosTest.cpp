/*
 * Tests the price history store on SQLite and PostgreSQL through the parameterized HistoricoTeste
 * fixture. Registrar records a proposal's priced items, tagged with the file name and a moment.
 * Listar returns the offers that hold every word of a text, newest first, up to a limit. The tests
 * cover which fields are kept, which save of a proposal and supplier wins, word folding, several
 * stores over one history, and how the history's address is chosen from the environment, the
 * settings or a default.
 */
#include "historico/HistoricoTestSupport.h"

#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

using Historico = HistoricoTeste;

// (lot, item, price) of every offer, in the order Listar gives them.
std::vector<std::tuple<int, int, double>> Precos(const std::vector<TOfertaHistorico>& ofertas)
{
    std::vector<std::tuple<int, int, double>> precos;
    for (const TOfertaHistorico& oferta : ofertas)
        precos.emplace_back(oferta.lote, oferta.item, oferta.preco);
    return precos;
}

using Precos_ = std::vector<std::tuple<int, int, double>>;

TEST_P(Historico, KeepsEveryFieldOfThePricedItemsOnly)
{
    const auto historico = Aberto();
    // The store gets the full path but keeps only the file name; on failure Erro() tells why.
    ASSERT_TRUE(historico->Registrar(Exemplo(), arquivos.Path(QStringLiteral("exemplo.ovl")), Momento(0)))
        << historico->Erro().toStdString();
    // An empty text matches every offer, and 10 is above the number recorded.
    const std::vector<TOfertaHistorico> ofertas = historico->Listar({}, 10);
    // Lot 1 item 2 has no price.
    ASSERT_EQ(Precos(ofertas), (Precos_{{1, 1, 0.85}, {2, 1, 18.90}}));

    // Both offers come from one save at one moment; Listar gives lot 1 before lot 2.
    const TOfertaHistorico& luva = ofertas[1];
    EXPECT_EQ(luva.entidade, QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
    EXPECT_EQ(luva.licitacao, 45);
    EXPECT_EQ(luva.exercicio, 2019);
    EXPECT_FALSE(luva.tipo.isEmpty());
    EXPECT_EQ(luva.arquivo, QStringLiteral("exemplo.ovl")) << "the name, without its folder";
    EXPECT_EQ(luva.gravadaEm, Momento(0));
    EXPECT_EQ(luva.codigo, QStringLiteral("20.1.7"));
    EXPECT_EQ(luva.nome, QStringLiteral("LUVA DE PROCEDIMENTO"));
    EXPECT_EQ(luva.descricao, QStringLiteral("Caixa com 100 unidades"));
    EXPECT_EQ(luva.unidade, QStringLiteral("CX"));
    EXPECT_EQ(luva.quantidade, 200.0);
    EXPECT_EQ(luva.marca, QStringLiteral("Marca B"));
    EXPECT_EQ(luva.modelo, QStringLiteral("Modelo 2"));
    EXPECT_EQ(luva.registroAnvisa, QStringLiteral("80000000001"));
    EXPECT_EQ(luva.cnpjFabricante, QStringLiteral("12345678000195"));

    // Empty fields are kept as empty texts.
    EXPECT_EQ(ofertas[0].registroAnvisa, QString());
    // The description keeps its CRLF line break as written in the file.
    EXPECT_EQ(ofertas[0].descricao, QStringLiteral("Corpo transparente\r\nTinta azul"));

    // Reads the table directly: the name is stored a second time, lower-cased, for searching.
    QSqlQuery dobrado(historico->Banco());
    ASSERT_TRUE(dobrado.exec(QStringLiteral("SELECT nome_dobrado FROM historico_ofertas WHERE lote = 2")));
    ASSERT_TRUE(dobrado.next());
    EXPECT_EQ(dobrado.value(0).toString(), QStringLiteral("luva de procedimento"));
}

// Each save of the same proposal states all its prices: the newest one is
// the history's, whatever order the saves are recorded in.
TEST_P(Historico, TheNewestSaveOfAProposalWins)
{
    TProposta& antiga = Exemplo();
    // The newer save prices item 1,1 at 0,80 and sets item 2,1 to 0,00, which is unpriced and so
    // is never recorded.
    TProposta& nova = Exemplo(ComPreco(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,80")), 2, 1,
                                       QStringLiteral("0,00")));
    const Precos_ daNova{{1, 1, 0.80}};
    const struct {
        const char* caso;
        std::vector<std::pair<TProposta*, int>> gravacoes;
        Precos_ esperado;
        // The moment every listed offer must carry.
        int quando;
    } casos[] = {
        {"newer after older: the unpriced item leaves", {{&antiga, 0}, {&nova, 60}}, daNova, 60},
        {"older after newer: changes nothing", {{&nova, 60}, {&antiga, 0}}, daNova, 60},
        {"saved again at once: updates", {{&antiga, 0}, {&nova, 0}}, daNova, 0},
        {"the same save twice: no duplicates", {{&antiga, 0}, {&antiga, 0}}, {{1, 1, 0.85}, {2, 1, 18.90}}, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Restarting the fixture gives each case its own history, so no case counts offers of an
        // earlier one.
        TearDown();
        SetUp();
        const auto historico = Aberto();
        for (const auto& [proposta, segundos] : caso.gravacoes)
            ASSERT_TRUE(historico->Registrar(*proposta, QStringLiteral("p.ovl"), Momento(segundos)))
                << historico->Erro().toStdString();
        const std::vector<TOfertaHistorico> ofertas = historico->Listar({}, 10);
        EXPECT_EQ(Precos(ofertas), caso.esperado);
        for (const TOfertaHistorico& oferta : ofertas)
            EXPECT_EQ(oferta.gravadaEm, Momento(caso.quando));
    }
}

// Another company's proposal to the same procurement, or a copy of the
// file filled in by it, is a proposal of its own: a save replaces only the
// offers of the same supplier's.
TEST_P(Historico, EachSuppliersProposalToTheSameProcurementKeepsItsOffers)
{
    const auto historico = Aberto();
    QStringList outra = ComPreco(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,90")), 2, 1, QStringLiteral("0,00"));
    QString& rodape = outra[outra.indexOf(QStringLiteral("#FOOTER")) + 1];
    // Column 2 of the line after "#FOOTER" is changed to another CNPJ, which makes this another
    // supplier's proposal.
    rodape = WithColumn(rodape, 2, QStringLiteral("11444777000161"));
    ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0))) << historico->Erro().toStdString();
    ASSERT_TRUE(historico->Registrar(Exemplo(outra), QStringLiteral("b.ovl"), Momento(60)))
        << historico->Erro().toStdString();
    // b's offer at 60 seconds comes first; b's item 2,1 is 0,00 and so absent.
    EXPECT_EQ(Precos(historico->Listar({}, 10)), (Precos_{{1, 1, 0.90}, {1, 1, 0.85}, {2, 1, 18.90}}));
    // The first supplier's later save: its own offers only.
    ASSERT_TRUE(historico->Registrar(Exemplo(ComPreco(LinhasExemplo(), 2, 1, QStringLiteral("0,00"))),
                                     QStringLiteral("a.ovl"), Momento(120)))
        << historico->Erro().toStdString();
    // At 120 seconds a's item 2,1 is unpriced, so it leaves; a's 1,1 is now the newest, ahead of
    // b's at 60.
    EXPECT_EQ(Precos(historico->Listar({}, 10)), (Precos_{{1, 1, 0.85}, {1, 1, 0.90}}));
}

TEST_P(Historico, ListsOffersHoldingEveryWordNewestFirst)
{
    const auto historico = Aberto();
    QStringList outra = LinhasExemplo();
    // Column 3 of the second line is the procurement number, so this is another procurement, whose
    // offers are kept beside the first's.
    outra[1] = WithColumn(outra[1], 3, QStringLiteral("000046"));
    ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    ASSERT_TRUE(historico->Registrar(Exemplo(ComPreco(outra, 2, 1, QStringLiteral("19,50"))), QStringLiteral("b.ovl"),
                                     Momento(60)));
    const struct {
        const char* texto;
        int limite;
        Precos_ esperado;
    } casos[] = {
        {"", 10, {{1, 1, 0.85}, {2, 1, 19.50}, {1, 1, 0.85}, {2, 1, 18.90}}},
        {"", 1, {{1, 1, 0.85}}},
        {"  Luva   procedimento ", 10, {{2, 1, 19.50}, {2, 1, 18.90}}},
        {"luva", 1, {{2, 1, 19.50}}},
        // Words of the description count, folded.
        {"CANETA tinta AZUL", 10, {{1, 1, 0.85}, {1, 1, 0.85}}},
        {"esferográfica", 10, {{1, 1, 0.85}, {1, 1, 0.85}}},
        {"luva azul", 10, {}},
        // Unpriced: never recorded.
        {"lápis", 10, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Precos(historico->Listar(QString::fromUtf8(caso.texto), caso.limite)), caso.esperado)
            << caso.texto << " " << caso.limite;
    // The newest glove offer is the one from procurement 46.
    EXPECT_EQ(historico->Listar(QStringLiteral("luva"), 1).front().licitacao, 46);
}

// Two stores in one process, each with its own connection.
TEST_P(Historico, SeveralStoresShareOneHistory)
{
    // The second store sees what the first records, through its own connection.
    const auto primeiro = Aberto();
    const auto segundo = Aberto();
    ASSERT_TRUE(primeiro->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    EXPECT_EQ(segundo->Listar({}, 10).size(), 2u);
    EXPECT_NE(primeiro->Banco().connectionName(), segundo->Banco().connectionName());
}

// Each TEST_P above runs once per engine, named by NomeDoMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Historico, testing::Values(MotorHistorico::Sqlite, MotorHistorico::Postgres),
                         NomeDoMotor);

} // namespace

namespace {

// PROPOSTA_HISTORICO, else the settings, else the user's own file; the
// settings are the ones the window and proposta-cli share.
TEST(EnderecoHistorico, TheVariableWinsOverTheSettingsOverTheDefault)
{
    // The variable is saved so it can be put back once the cases are done.
    const QByteArray antes = qgetenv("PROPOSTA_HISTORICO");
    // Explicit organization and application names reach the program's settings, not the test
    // binary's; main's setPath keeps them in the tests' temporary folder.
    QSettings configuracoes(QStringLiteral("Proposta Software"), QStringLiteral("Proposta"));
    const auto escolhido = [&](const char* variavel, const char* configurado) {
        qputenv("PROPOSTA_HISTORICO", variavel);
        configuracoes.setValue(QStringLiteral("historico/endereco"), QString::fromUtf8(configurado));
        // Written out before Escolhido reads the settings.
        configuracoes.sync();
        return TEnderecoHistorico::Escolhido();
    };
    // What Escolhido must give when neither the variable nor the settings hold anything.
    const QString padrao = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Proposta/historico.sqlite");
    const struct {
        const char* variavel;
        const char* configurado;
        QString endereco;
        bool postgres;
    } casos[] = {
        {"/tmp/a.sqlite", "postgresql://equipe@servidor/precos", QStringLiteral("/tmp/a.sqlite"), false},
        {"", "postgresql://equipe@servidor/precos", QStringLiteral("postgresql://equipe@servidor/precos"), true},
        {"postgres://equipe@servidor/precos", "", QStringLiteral("postgres://equipe@servidor/precos"), true},
        {"", "", padrao, false},
    };
    for (const auto& caso : casos) {
        const TEnderecoHistorico endereco = escolhido(caso.variavel, caso.configurado);
        EXPECT_EQ(endereco.endereco, caso.endereco) << caso.variavel << " " << caso.configurado;
        EXPECT_EQ(endereco.postgres, caso.postgres) << caso.variavel << " " << caso.configurado;
    }
    // Later tests should not find the address set here.
    configuracoes.remove(QStringLiteral("historico"));
    qputenv("PROPOSTA_HISTORICO", antes);
}

} // namespace
