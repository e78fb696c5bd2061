/*
 * Checks, on SQLite and on PostgreSQL, that a history written under the store's first schema is
 * brought up to date when THistoricoPrecos opens it. CriarVersao1 runs the first migration's
 * statements directly, inserts one old proposal with one pen offer, and records version 1 the way
 * each engine keeps it. The tests then open the store through HistoricoTeste::Aberto. They check
 * that the old offer is listed beside new ones and that its folded name is recomputed so
 * suggestions still find it.
 */
#include "EsquemaHistorico.h"
#include "TSugestoesHistorico.h"
#include "historico/HistoricoTestSupport.h"

#include <QSqlQuery>

namespace {

// A history the first schema wrote, opened by this program: its rows stay
// and work as the ones it writes.
class MigracaoHistorico : public HistoricoTeste {
protected:
    // The first schema, with the example's pen recorded as it was then:
    // no supplier in the proposal's key, the name folded with its comma.
    void CriarVersao1()
    {
        // The first migration must be version 1, or the rows inserted below would not fit its
        // tables.
        const TMigracaoHistorico& primeira = MigracoesHistorico().front();
        ASSERT_EQ(primeira.versao, 1);
        // gravada_em is written as milliseconds since the epoch.
        const QString gravadaEm = QString::number(Momento(0).toMSecsSinceEpoch());
        QStringList comandos = endereco.postgres ? primeira.postgres : primeira.sqlite;
        // The offer's INSERT ... SELECT takes the generated id of the single proposal inserted
        // just before it.
        comandos << QStringLiteral("INSERT INTO historico_propostas (entidade, licitacao, exercicio, tipo, arquivo, "
                                   "gravada_em) VALUES ('PREFEITURA MUNICIPAL DE EXEMPLO', 45, 2019, 'Pregão', "
                                   "'antiga.ovl', %1)")
                        .arg(gravadaEm)
                 << QStringLiteral("INSERT INTO historico_ofertas (proposta, lote, item, codigo, nome, nome_dobrado, "
                                   "descricao, unidade, quantidade, marca, modelo, preco, registro_anvisa, "
                                   "cnpj_fabricante, gravada_em) SELECT id, 1, 1, '10.2.35', "
                                   "'CANETA ESFEROGRÁFICA AZUL, PONTA MÉDIA', 'caneta esferografica azul, ponta media', "
                                   "'', 'UN', 500, 'Marca Antiga', 'Modelo 1', 0.75, '', '', %1 FROM historico_propostas")
                        .arg(gravadaEm);
        // PostgreSQL keeps the version in a historico_esquema table; SQLite keeps it in
        // user_version, set along with an application_id and WAL journal mode.
        if (endereco.postgres)
            comandos << QStringLiteral("CREATE TABLE historico_esquema (versao INTEGER NOT NULL)")
                     << QStringLiteral("INSERT INTO historico_esquema VALUES (1)");
        else
            comandos << QStringLiteral("PRAGMA user_version = 1")
                     << QStringLiteral("PRAGMA application_id = %1").arg(0x50726f70)
                     << QStringLiteral("PRAGMA journal_mode = WAL");
        QString erro;
        ASSERT_TRUE(NoHistorico(comandos, erro)) << erro.toStdString();
    }
};

// (brand, price) of every offer, newest first.
std::vector<std::pair<QString, double>> Marcas(THistoricoPrecos& historico)
{
    std::vector<std::pair<QString, double>> marcas;
    for (const TOfertaHistorico& oferta : historico.Listar({}, 100))
        marcas.emplace_back(oferta.marca, oferta.preco);
    return marcas;
}

TEST_P(MigracaoHistorico, TheFirstSchemasOffersStayAndANewSaveAddsToThem)
{
    CriarVersao1();
    // Opening the store on the version-1 history is the step under test.
    const auto historico = Aberto();
    using Marcas_ = std::vector<std::pair<QString, double>>;
    EXPECT_EQ(Marcas(*historico), (Marcas_{{QStringLiteral("Marca Antiga"), 0.75}}));
    // Its supplier unknown, the old proposal is not the one saved now.
    ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("nova.ovl"), Momento(60)))
        << historico->Erro().toStdString();
    // Newest first: the two new offers at Momento(60), then the old pen, which was kept and not
    // replaced.
    EXPECT_EQ(Marcas(*historico), (Marcas_{{QStringLiteral("Marca A"), 0.85},
                                           {QStringLiteral("Marca B"), 18.90},
                                           {QStringLiteral("Marca Antiga"), 0.75}}));
}

TEST_P(MigracaoHistorico, TheFirstSchemasFoldedNamesAreFoldedAgain)
{
    CriarVersao1();
    const auto historico = Aberto();
    // Queries the store's own connection to see the stored folded name.
    QSqlQuery consulta(historico->Banco());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT nome_dobrado FROM historico_ofertas")) && consulta.next());
    // After opening, the comma is gone from the folded name.
    EXPECT_EQ(consulta.value(0).toString(), QStringLiteral("caneta esferografica azul ponta media"));
    // Releases the result set before the store runs its own queries on the same connection.
    consulta.finish();

    QStringList linhas = ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,00"));
    // A different code and the name without its comma, so only a folded-name match can find the
    // old offer.
    linhas[4] = WithColumn(WithColumn(linhas[4], 4, QStringLiteral("99.9.9")), 5,
                           QStringLiteral("CANETA ESFEROGRÁFICA AZUL PONTA MÉDIA"));
    TSugestoesHistorico sugestoes(*historico);
    // The first item is unpriced after ComPreco, so it is the one a suggestion is sought for.
    const std::vector<TSugestaoHistorico> achadas = sugestoes.Sugerir(Exemplo(linhas));
    ASSERT_FALSE(achadas.empty()) << sugestoes.Erro().toStdString();
    EXPECT_EQ(achadas[0].item, 1);
    // MesmoNome: found by name, not as the same product.
    EXPECT_EQ(achadas[0].tipo, TTipoSugestao::MesmoNome);
    EXPECT_EQ(achadas[0].ultima.marca, QStringLiteral("Marca Antiga"));
}

// Runs each test once per engine, with the suffix from NomeDoMotor.
INSTANTIATE_TEST_SUITE_P(Motores, MigracaoHistorico,
                         testing::Values(MotorHistorico::Sqlite, MotorHistorico::Postgres), NomeDoMotor);

} // namespace
