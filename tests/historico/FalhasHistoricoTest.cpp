/*
 * Checks how the price history store, THistoricoPrecos, refuses or fails, and that it says why in
 * its own words while leaving the data it found untouched. The cases are a newer schema, another
 * program's database, text or damaged files, links, devices and folders, addresses of another
 * kind, a held lock, a full disk, a dropped connection, a password prompt and a server that stops
 * answering. HistoricoFalhas runs on SQLite and PostgreSQL, HistoricoArquivo on SQLite only and
 * HistoricoServidor on PostgreSQL only. Most tests record the example proposal first, break
 * something, then expect Abrir or Registrar to return false with the matching Erro text.
 */
#include "historico/HistoricoTestSupport.h"

#include "TSugestoesHistorico.h"
#include "app/ProcessoCli.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <unistd.h>

namespace {

using HistoricoFalhas = HistoricoTeste;
using HistoricoServidor = HistoricoTeste;
using HistoricoArquivo = HistoricoTeste;

// The example with `itens` priced items in its first lot, each with a long
// description.
QStringList ComItens(int itens)
{
    // Requires a line "#BODY" in the example: the line right after it is the model for every new
    // item.
    QStringList linhas = LinhasExemplo();
    const int corpo = static_cast<int>(linhas.indexOf(QStringLiteral("#BODY")));
    const QString modelo = linhas[corpo + 1];
    // The three lines after "#BODY" are dropped, and the new items take their place. For
    // ComItens(2), items 1 and 2 land at corpo+1 and corpo+2.
    linhas.remove(corpo + 1, 3);
    // Column 3 gets the item number. Column 11 gets its description repeated 8 times, so each row
    // grows the stored file by several hundred bytes.
    for (int item = 1; item <= itens; ++item)
        linhas.insert(corpo + item,
                      WithColumn(WithColumn(modelo, 3, QString::number(item)), 11,
                                 QStringLiteral("Descrição longa do item %1 ").arg(item).repeated(8)));
    // The list now holds the example's other lines with `itens` item lines in place of the three
    // it had.
    return linhas;
}

// Each engine keeps its schema version in its own place: a row of historico_esquema on PostgreSQL,
// user_version on SQLite. Setting it to 99 makes the stored history look like it came from a newer
// program.
TEST_P(HistoricoFalhas, RefusesANewerSchemaAndLeavesItAsItIs)
{
    {
        const auto historico = Aberto();
        ASSERT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
        QSqlQuery consulta(historico->Banco());
        ASSERT_TRUE(consulta.exec(historico->Postgres() ? QStringLiteral("UPDATE historico_esquema SET versao = 99")
                                                        : QStringLiteral("PRAGMA user_version = 99")));
    }
    // A second store is opened on the same address once the first has gone out of scope.
    THistoricoPrecos historico(endereco);
    EXPECT_FALSE(historico.Abrir());
    EXPECT_TRUE(historico.Erro().contains(QStringLiteral("versão mais nova do programa (esquema 99"))) << historico.Erro().toStdString();
    // A store whose Abrir failed refuses to record, so nothing can be written into the newer
    // schema.
    EXPECT_FALSE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(60)));

    QSqlQuery consulta(historico.Banco());
    // The connection is opened directly, without the store's checks, so the count reads the tables
    // as they stand.
    ASSERT_TRUE(historico.Banco().open());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT count(*) FROM historico_ofertas")) && consulta.next());
    // Two offer rows are the ones the first record left. Any other count would mean the refused
    // open migrated or wrote to the tables.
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
        // The marker that makes a database ours is removed: the schema table on PostgreSQL, the
        // application_id on SQLite.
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
    // A plain SQLite file with one unrelated table, made through a named connection of its own.
    // The inner scope ends the QSqlDatabase handle before removeDatabase, which Qt requires for a
    // connection no longer in use.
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
            // The checkpoint moves every page out of the WAL into the main file, so the overwrite
            // below hits the real schema and not a stale copy.
            ASSERT_TRUE(QSqlQuery(historico->Banco()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        // The schema's page, after the file header, overwritten.
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        // SQLite's file header takes the first 100 bytes. Writing from there spoils the schema on
        // the first page while the header still reads as SQLite.
        arquivo.seek(100);
        arquivo.write(QByteArray(400, '\x5a'));
    };
    // Damage past the first page of a file in the rollback journal: the
    // first read passes, a switch to WAL would write its header.
    const auto danificadoSemWal = [this](const QString& caminho) {
        {
            const auto historico = Aberto();
            // Three hundred long items spread the file over many pages. Leaving WAL mode means
            // opening this file would have to switch it back.
            ASSERT_TRUE(historico->Registrar(Exemplo(ComItens(300)), QStringLiteral("a.ovl"), Momento(0)));
            ASSERT_TRUE(QSqlQuery(historico->Banco()).exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
        }
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        // Picks the 4096-byte boundary nearest below the middle. For a 1,000,000-byte file: 500000
        // / 4096 = 122, times 4096 = 499712.
        arquivo.seek(arquivo.size() / 2 / 4096 * 4096);
        arquivo.write(QByteArray(4096, '\x5a'));
    };
    // An empty database carrying a foreign application_id and user_version 99 must be refused as
    // someone else's, not reported as a newer version of ours.
    const auto estrangeiroMaisNovo = [](const QString& caminho) {
        {
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
            banco.setDatabaseName(caminho);
            ASSERT_TRUE(banco.open());
            QSqlQuery(banco).exec(QStringLiteral("PRAGMA application_id = 7"));
            QSqlQuery(banco).exec(QStringLiteral("PRAGMA user_version = 99"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    };
    const auto texto = [](const QString& caminho) {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // Three hundred lines of text, so the file is not empty yet has no SQLite header.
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
        {"a damaged history in the rollback journal", danificadoSemWal, "está danificado"},
        {"another program's empty database of a later version", estrangeiroMaisNovo,
         "não é um histórico de preços deste programa"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case starts from a fresh fixture, so the file one case leaves never reaches the
        // next.
        TearDown();
        SetUp();
        caso.fazer(endereco.endereco);
        // Bytes are taken before the store sees the file and compared after it is destroyed. This
        // also catches writes made while closing.
        const QByteArray antes = BidFiles::Read(endereco.endereco);
        {
            THistoricoPrecos historico(endereco);
            EXPECT_FALSE(historico.Abrir());
            EXPECT_TRUE(historico.Erro().endsWith(QString::fromUtf8(caso.causa))) << historico.Erro().toStdString();
            EXPECT_FALSE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
            // A store that failed to open lists nothing rather than failing.
            EXPECT_TRUE(historico.Listar({}, 10).empty());
        }
        EXPECT_EQ(BidFiles::Read(endereco.endereco), antes);
    }
}

// The history writes only a plain file of its own: a link to another file
// (symbolic, or a second name of it), a link where SQLite keeps its log, a
// device or a folder is refused, and the file behind is left as it was.
TEST_P(HistoricoArquivo, RefusesWhatIsNotAPlainFileOfItsOwn)
{
    // An empty target: the size check after each case shows that no link let the store write into
    // it.
    const QString alvo = arquivos.WriteBytes(QStringLiteral("alvo.txt"), "");
    const QString historico = pasta.filePath(QStringLiteral("historico.sqlite"));
    const struct {
        const char* caso;
        std::function<void()> plantar;
        QString endereco;
        QString causa;
    } casos[] = {
        {"a symbolic link to an empty file",
         [&] { ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(historico).constData()), 0); },
         historico,
         historico + QStringLiteral(" é um link simbólico; o histórico de preços usa apenas um arquivo comum só seu")},
        {"a second name of an empty file",
         [&] { ASSERT_EQ(::link(QFile::encodeName(alvo).constData(), QFile::encodeName(historico).constData()), 0); },
         historico,
         QStringLiteral("o arquivo %1 tem mais de um nome (link físico); o histórico de preços usa apenas um arquivo "
                        "comum só seu")
             .arg(historico)},
        {"its log a symbolic link",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(),
                                 QFile::encodeName(historico + QStringLiteral("-wal")).constData()),
                       0);
         },
         historico,
         historico + QStringLiteral("-wal não é um arquivo comum só do histórico de preços; apague-o")},
        {"a device", [] {}, QStringLiteral("/dev/null"), QStringLiteral("/dev/null não é um arquivo")},
        {"a folder", [&] { ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("historico.sqlite"))); }, historico,
         historico + QStringLiteral(" não é um arquivo")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Removes what the previous case planted. rmdir on a missing folder simply fails, so one
        // cleanup serves every case.
        for (const QString& nome : {historico, historico + QStringLiteral("-wal")})
            QFile::remove(nome);
        QDir(pasta.path()).rmdir(QStringLiteral("historico.sqlite"));
        caso.plantar();
        THistoricoPrecos loja({caso.endereco, false});
        EXPECT_FALSE(loja.Abrir());
        EXPECT_EQ(loja.Erro(), caso.causa);
        EXPECT_FALSE(loja.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
        // The target must stay at zero bytes even in the cases that link to it.
        EXPECT_EQ(QFileInfo(alvo).size(), 0);
    }
}

// Neither PostgreSQL nor a path: refused before anything is made.
TEST_P(HistoricoArquivo, AnAddressOfAnotherKindIsRefused)
{
    for (const QString& outro :
         {QStringLiteral("mysql://equipe@servidor/precos"), QStringLiteral("file:///tmp/historico.sqlite")}) {
        THistoricoPrecos historico({outro, false});
        EXPECT_FALSE(historico.Abrir());
        EXPECT_EQ(historico.Erro(), QStringLiteral("o endereço %1 não é o caminho de um arquivo nem um endereço "
                                                   "PostgreSQL (postgresql://usuario@servidor/banco)")
                                        .arg(outro));
        // The part before the first '/' ("mysql:", "file:") must not appear as a file or folder,
        // which shows nothing was created from the refused address.
        EXPECT_FALSE(QFileInfo::exists(outro.section(QLatin1Char('/'), 0, 0)));
    }
}

TEST_P(HistoricoArquivo, ALockHeldBeyondTheWaitFailsTheRecordingAndChangesNothing)
{
    THistoricoPrecos historico(endereco);
    // With a 200 ms wait, the error message below reads "0.2 s".
    historico.EsperaPorTrava(200);
    ASSERT_TRUE(historico.Abrir());
    ASSERT_TRUE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    {
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        outro.setDatabaseName(endereco.endereco);
        ASSERT_TRUE(outro.open());
        QSqlQuery trava(outro);
        // BEGIN IMMEDIATE takes SQLite's write lock on another connection and keeps it past the
        // store's wait.
        ASSERT_TRUE(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_FALSE(historico.Registrar(Exemplo(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,10"))),
                                         QStringLiteral("b.ovl"), Momento(60)));
        EXPECT_TRUE(historico.Erro().contains(QStringLiteral("está em uso por outra gravação há mais de 0.2 s")))
            << historico.Erro().toStdString();
        ASSERT_TRUE(trava.exec(QStringLiteral("ROLLBACK")));
    }
    // Called after the handle's scope has ended, as Qt requires.
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    // The first record's price, 0.85, is still what Listar gives first, so the failed save changed
    // nothing.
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
        // Only inside this scope are files limited to 256 KiB (262144 bytes). Two thousand long
        // items are meant to outgrow that, so the write fails the way a full disk would.
        const FileSizeLimit limite(256 * 1024);
        EXPECT_FALSE(historico->Registrar(grande, QStringLiteral("b.ovl"), Momento(60)));
    }
    EXPECT_TRUE(historico->Erro().endsWith(QStringLiteral("o disco pode estar cheio"))) << historico->Erro().toStdString();
    // The two entries of the first record survive the failed save.
    EXPECT_EQ(historico->Listar({}, 10).size(), 2u);
    // With the limit gone, the same proposal records, so the failure left no lock or half-made
    // state behind.
    EXPECT_TRUE(historico->Registrar(grande, QStringLiteral("b.ovl"), Momento(60))) << historico->Erro().toStdString();
}

TEST_P(HistoricoArquivo, AFolderThatCannotBeMadeIsSaid)
{
    // A plain file stands where the folder path needs a directory, so the "Proposta" folder under
    // it cannot be created.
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
    // Ends every server session on the test's database, including the store's open connection.
    ASSERT_TRUE(NoServidor(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = '%1'")
                               .arg(BancoNoServidor()),
                           erro))
        << erro.toStdString();
    EXPECT_FALSE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0)));
    EXPECT_EQ(historico->Erro(), QStringLiteral("a conexão com o servidor localhost foi perdida"));
    // Abrir on the same store reconnects, and recording works again.
    EXPECT_TRUE(historico->Abrir()) << historico->Erro().toStdString();
    EXPECT_TRUE(historico->Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0))) << historico->Erro().toStdString();
}

// A user the server asks a password of (one ~/.pgpass does not hold): the
// store says so, and opens with the password given.
TEST_P(HistoricoServidor, APasswordAskedForIsSaidAndTheOneGivenOpens)
{
    const QString usuario = BancoNoServidor() + QStringLiteral("_senha");
    QString erro;
    QVariant arquivoHba;
    // The server's own client-authentication file is read so its rules can be restored afterwards.
    ASSERT_TRUE(NoServidor(QStringLiteral("SHOW hba_file"), erro, &arquivoHba)) << erro.toStdString();
    const QString hba = arquivoHba.toString();
    const QByteArray regras = BidFiles::Read(hba);
    ASSERT_FALSE(regras.isEmpty());
    const auto executar = [&](const QString& comando) {
        EXPECT_TRUE(NoServidor(comando, erro)) << comando.toStdString() << ": " << erro.toStdString();
    };
    executar(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'segredo'").arg(usuario));
    executar(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(BancoNoServidor(), usuario));
    {
        QFile arquivo(hba);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // The new line goes before the existing rules. PostgreSQL applies the first matching line,
        // so this user must now log in with a password.
        arquivo.write(QStringLiteral("local all %1 scram-sha-256\n").arg(usuario).toUtf8() + regras);
    }
    // Rule changes take effect only after the server reloads its configuration.
    executar(QStringLiteral("SELECT pg_reload_conf()"));

    QUrl url(endereco.endereco);
    url.setUserName(usuario);
    {
        THistoricoPrecos historico({url.toString(), true});
        EXPECT_FALSE(historico.Abrir());
        // PedeSenha separates a request for a password from any other failure to connect.
        EXPECT_TRUE(historico.PedeSenha());
        EXPECT_EQ(historico.Erro(), QStringLiteral("o servidor localhost pede uma senha"));
        // A wrong password keeps PedeSenha true, so it can be asked for again.
        EXPECT_FALSE(historico.Abrir(QStringLiteral("errada")));
        EXPECT_TRUE(historico.PedeSenha());
        EXPECT_TRUE(historico.Abrir(QStringLiteral("segredo"))) << historico.Erro().toStdString();
        EXPECT_FALSE(historico.PedeSenha());
        EXPECT_TRUE(historico.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0))) << historico.Erro().toStdString();
    }

    {
        QFile arquivo(hba);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // The original rules are written back before anything is dropped.
        arquivo.write(regras);
    }
    executar(QStringLiteral("SELECT pg_reload_conf()"));
    // The role owns the database and its tables: both go before it.
    executar(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(BancoNoServidor()));
    executar(QStringLiteral("DROP ROLE %1").arg(usuario));
}

// A server that stops answering while the stores are open (as one stopped
// by SIGSTOP): each operation fails at its bound instead of waiting for
// ever, and says so.
TEST_P(HistoricoServidor, AServerThatStopsAnsweringFailsEachOperationAtItsBound)
{
    PassagemCongelavel passagem(pasta.path());
    // The stores reach the server only through the passage, which Congelar later stops.
    const TEnderecoHistorico pelaPassagem{passagem.Endereco(BancoNoServidor()), true};
    THistoricoPrecos gravacao(pelaPassagem);
    THistoricoPrecos consulta(pelaPassagem);
    for (THistoricoPrecos* historico : {&gravacao, &consulta}) {
        // A 500 ms bound, read back as "0.5 s" in both messages below.
        historico->PrazoDoServidor(500);
        ASSERT_TRUE(historico->Abrir()) << historico->Erro().toStdString();
    }
    ASSERT_TRUE(gravacao.Registrar(Exemplo(), QStringLiteral("a.ovl"), Momento(0))) << gravacao.Erro().toStdString();
    passagem.Congelar();

    EXPECT_FALSE(gravacao.Registrar(Exemplo(), QStringLiteral("b.ovl"), Momento(60)));
    EXPECT_EQ(gravacao.Erro(), QStringLiteral("o servidor localhost não respondeu em 0.5 s")) << gravacao.Erro().toStdString();
    // Suggestions read the second store. They come back empty, and the error wraps the server's
    // timeout in their own sentence.
    TSugestoesHistorico sugestoes(consulta);
    EXPECT_TRUE(sugestoes.Sugerir(Exemplo(ComPreco(LinhasExemplo(), 1, 1, QStringLiteral("0,00")))).empty());
    EXPECT_EQ(sugestoes.Erro(),
              QStringLiteral("O histórico de preços não pôde ser lido: o servidor localhost não respondeu em 0.5 s."))
        << sugestoes.Erro().toStdString();
}

// What the server says while proposta-cli records (a warning, then the
// connection dropped) is no English line on stderr: its cause goes in the
// note, and the file is saved.
TEST_P(HistoricoServidor, TheServersWordsStayOffStderrAndTheNoteCarriesTheCause)
{
    Aberto();
    QString erro;
    // On each insert into historico_propostas, the trigger raises an English warning and then ends
    // its own session. Recording therefore fails with a server message attached.
    ASSERT_TRUE(NoHistorico({QStringLiteral("CREATE FUNCTION cair() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                            "RAISE WARNING 'terminating connection because of crash of another server "
                                            "process'; PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$"),
                             QStringLiteral("CREATE TRIGGER cair BEFORE INSERT ON historico_propostas "
                                            "FOR EACH ROW EXECUTE FUNCTION cair()")},
                            erro))
        << erro.toStdString();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PROPOSTA_HISTORICO"), endereco.endereco);
    // Settings are read from a folder inside the test's own directory, so the user's configuration
    // plays no part.
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    const QString arquivo = arquivos.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
    const CliRun run = Cli({QStringLiteral("gravar"), arquivo}, {}, ambiente);
    // The save succeeds even though updating the history failed.
    EXPECT_EQ(run.exitCode, 0);
    // After the save's own notes ("Informação: ...").
    EXPECT_EQ(run.err.section(QStringLiteral("!!!\n"), 1), QStringLiteral("O histórico de preços não pôde ser atualizado: a conexão com o servidor localhost "
                                      "foi perdida (terminating connection because of crash of another server "
                                      "process).\n"));
    // A non-empty file shows the proposal itself was saved.
    EXPECT_FALSE(BidFiles::Read(arquivo).isEmpty());
}

TEST_P(HistoricoServidor, AServerThatDoesNotAnswerIsSaid)
{
    // The host parameter points the connection at the test's folder, where no server listens. It
    // is a plain connection failure, not a password request.
    THistoricoPrecos historico(
        {QStringLiteral("postgresql://proposta@localhost/banco?host=%1").arg(pasta.path()), true});
    EXPECT_FALSE(historico.Abrir());
    EXPECT_FALSE(historico.PedeSenha());
    EXPECT_TRUE(historico.Erro().startsWith(QStringLiteral("não foi possível conectar ao servidor localhost (")))
        << historico.Erro().toStdString();
}

// Only the schema and ownership checks run on both engines. File checks are SQLite only, server
// checks PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(Motores, HistoricoFalhas, testing::Values(MotorHistorico::Sqlite, MotorHistorico::Postgres),
                         NomeDoMotor);
INSTANTIATE_TEST_SUITE_P(Motores, HistoricoArquivo, testing::Values(MotorHistorico::Sqlite), NomeDoMotor);
INSTANTIATE_TEST_SUITE_P(Motores, HistoricoServidor, testing::Values(MotorHistorico::Postgres), NomeDoMotor);

} // namespace
