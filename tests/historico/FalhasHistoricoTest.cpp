#include "historico/HistoricoTestSupport.h"

#include "support/FileSizeLimit.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using HistoricoFalhas = HistoricoTeste;
using HistoricoServidor = HistoricoTeste;
using HistoricoArquivo = HistoricoTeste;

// The example with `itens` priced items in its first lot, each with a long
// description.
QStringList ComItens(int itens)
{
    QStringList linhas = LinhasExemplo();
    const int corpo = static_cast<int>(linhas.indexOf(QStringLiteral("#BODY")));
    const QString modelo = linhas[corpo + 1];
    linhas.remove(corpo + 1, 3);
    for (int item = 1; item <= itens; ++item)
        linhas.insert(corpo + item,
                      WithColumn(WithColumn(modelo, 3, QString::number(item)), 11,
                                 QStringLiteral("Descrição longa do item %1 ").arg(item).repeated(8)));
    return linhas;
}

TEST_P(HistoricoFalhas, RefusesANewerSchemaAndLeavesItAsItIs)
{
    {
        const auto historico = Aberto();
        ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
        QSqlQuery consulta(historico->Banco());
        ASSERT_TRUE(consulta.exec(historico->Postgres() ? QStringLiteral("UPDATE historico_esquema SET versao = 99")
                                                        : QStringLiteral("PRAGMA user_version = 99")));
    }
    THistoricoPrecos historico(endereco);
    EXPECT_FALSE(historico.Abrir());
    EXPECT_TRUE(historico.Erro().contains(QStringLiteral("versão mais nova do programa (esquema 99"))) << historico.Erro().toStdString();
    EXPECT_FALSE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(60)));

    QSqlQuery consulta(historico.Banco());
    ASSERT_TRUE(historico.Banco().open());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT count(*) FROM historico_ofertas")) && consulta.next());
    EXPECT_EQ(consulta.value(0).toInt(), 2);
}

// A database that holds tables of another program's is never taken for
// ours, nor changed.
TEST_P(HistoricoFalhas, RefusesADatabaseOfAnotherProgram)
{
    {
        THistoricoPrecos outro(endereco);
        ASSERT_TRUE(outro.Abrir());
        QSqlQuery consulta(outro.Banco());
        ASSERT_TRUE(consulta.exec(outro.Postgres() ? QStringLiteral("DROP TABLE historico_esquema")
                                                   : QStringLiteral("PRAGMA application_id = 0")));
    }
    THistoricoPrecos historico(endereco);
    EXPECT_FALSE(historico.Abrir());
    EXPECT_TRUE(historico.Erro().endsWith(QStringLiteral("não é um histórico de preços deste programa")))
        << historico.Erro().toStdString();
}

// What a SQLite file can be instead of a history: each refused with its
// cause, and left as it was.
TEST_P(HistoricoArquivo, RefusesWhatIsNoHistoryOfOursUntouched)
{
    const auto estrangeiro = [](const QString& caminho) {
        {
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
            banco.setDatabaseName(caminho);
            ASSERT_TRUE(banco.open());
            QSqlQuery(banco).exec(QStringLiteral("CREATE TABLE clientes (nome TEXT)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    };
    const auto danificado = [this](const QString& caminho) {
        {
            const auto historico = Aberto();
            ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
            ASSERT_TRUE(QSqlQuery(historico->Banco()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        // The schema's page, after the file header, overwritten.
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        arquivo.seek(100);
        arquivo.write(QByteArray(400, '\x5a'));
    };
    const auto texto = [](const QString& caminho) {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(QByteArray("Lista de preços\n").repeated(300));
    };
    const struct {
        const char* caso;
        std::function<void(const QString&)> fazer;
        const char* causa;
    } casos[] = {
        {"a text file", texto, "não é um histórico de preços deste programa"},
        {"another program's database", estrangeiro, "não é um histórico de preços deste programa"},
        {"a damaged history", danificado, "está danificado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        TearDown();
        SetUp();
        caso.fazer(endereco.endereco);
        const QByteArray antes = BidFiles::Read(endereco.endereco);
        {
            THistoricoPrecos historico(endereco);
            EXPECT_FALSE(historico.Abrir());
            EXPECT_TRUE(historico.Erro().endsWith(QString::fromUtf8(caso.causa))) << historico.Erro().toStdString();
            EXPECT_FALSE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
            EXPECT_TRUE(historico.Listar({}, 10).empty());
        }
        EXPECT_EQ(BidFiles::Read(endereco.endereco), antes);
    }
}

TEST_P(HistoricoArquivo, ALockHeldBeyondTheWaitFailsTheRecordingAndChangesNothing)
{
    THistoricoPrecos historico(endereco);
    historico.EsperaPorTrava(200);
    ASSERT_TRUE(historico.Abrir());
    ASSERT_TRUE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    {
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        outro.setDatabaseName(endereco.endereco);
        ASSERT_TRUE(outro.open());
        QSqlQuery trava(outro);
        ASSERT_TRUE(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_FALSE(historico.Registrar(Exemplo(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,10"))),
                                         QStringLiteral("b.ovl"), Momento(60)));
        EXPECT_TRUE(historico.Erro().contains(QStringLiteral("está em uso por outra gravação há mais de 0.2 s")))
            << historico.Erro().toStdString();
        ASSERT_TRUE(trava.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    EXPECT_EQ(historico.Listar({}, 10).front().preco, 0.85);
    // Free again: the next save goes in.
    EXPECT_TRUE(historico.Registrar(Exemplo(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,10"))),
                                    QStringLiteral("b.ovl"), Momento(60)))
        << historico.Erro().toStdString();
}

TEST_P(HistoricoArquivo, AFullDiskFailsTheRecordingAndKeepsWhatWasThere)
{
    const auto historico = Aberto();
    ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    TProposta& grande = Exemplo(ComItens(2000));
    {
        const FileSizeLimit limite(256 * 1024);
        EXPECT_FALSE(historico->Registrar(grande, QStringLiteral("b.ovl"), Momento(60)));
    }
    EXPECT_TRUE(historico->Erro().endsWith(QStringLiteral("o disco pode estar cheio"))) << historico->Erro().toStdString();
    EXPECT_EQ(historico->Listar({}, 10).size(), 2u);
    EXPECT_TRUE(historico->Registrar(grande, QStringLiteral("b.ovl"), Momento(60))) << historico->Erro().toStdString();
}

TEST_P(HistoricoArquivo, AFolderThatCannotBeMadeIsSaid)
{
    const QString arquivo = arquivos.WriteBytes(QStringLiteral("arquivo"), "x");
    THistoricoPrecos historico({arquivo + QStringLiteral("/Proposta/historico.sqlite"), false});
    EXPECT_FALSE(historico.Abrir());
    EXPECT_EQ(historico.Erro(), QStringLiteral("não foi possível criar a pasta %1/Proposta").arg(arquivo));
}

// The connection dropped by the server while the store is open.
TEST_P(HistoricoServidor, AConnectionLostIsSaidAndAReopeningGoesOn)
{
    const auto historico = Aberto();
    QString erro;
    ASSERT_TRUE(NoServidor(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = '%1'")
                               .arg(BancoNoServidor()),
                           erro))
        << erro.toStdString();
    EXPECT_FALSE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    EXPECT_EQ(historico->Erro(), QStringLiteral("a conexão com o servidor localhost foi perdida"));
    EXPECT_TRUE(historico->Abrir()) << historico->Erro().toStdString();
    EXPECT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0))) << historico->Erro().toStdString();
}

TEST_P(HistoricoServidor, AServerThatDoesNotAnswerIsSaid)
{
    THistoricoPrecos historico(
        {QStringLiteral("postgresql://proposta@localhost/banco?host=%1").arg(pasta.path()), true});
    EXPECT_FALSE(historico.Abrir());
    EXPECT_FALSE(historico.PedeSenha());
    EXPECT_TRUE(historico.Erro().startsWith(QStringLiteral("não foi possível conectar ao servidor localhost (")))
        << historico.Erro().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, HistoricoFalhas, testing::Values(MotorHistorico::Sqlite, MotorHistorico::Postgres),
                         NomeDoMotor);
INSTANTIATE_TEST_SUITE_P(Motores, HistoricoArquivo, testing::Values(MotorHistorico::Sqlite), NomeDoMotor);
INSTANTIATE_TEST_SUITE_P(Motores, HistoricoServidor, testing::Values(MotorHistorico::Postgres), NomeDoMotor);

} // namespace
