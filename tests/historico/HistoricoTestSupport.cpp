/*
 * Gives the history tests their store: a new SQLite file per test, or a new PostgreSQL database
 * created on the server named by PROPOSTA_TESTE_POSTGRES and dropped in TearDown. Raw SQL runs
 * through short-lived named Qt connections, each removed once its QSqlDatabase handle has gone out
 * of scope. PassagemCongelavel relays bytes between a Unix socket in a folder of its own and the
 * server's socket on a background thread. Once frozen, it stops relaying but keeps every
 * connection open.
 */
#include "historico/HistoricoTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <fcntl.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Runs `comandos` in order on a connection of their own, up to the first
// that fails; the first value of the last into `resultado` when given.
bool Executar(QSqlDatabase& banco, const QStringList& comandos, QString& erro, QVariant* resultado)
{
    // Opening here means a failed connection is reported through erro like a refused statement.
    if (!banco.open()) {
        erro = banco.lastError().text();
        return false;
    }
    // One query object runs every statement, so the result set left after the loop belongs to the
    // last one.
    QSqlQuery consulta(banco);
    for (const QString& comando : comandos) {
        if (!consulta.exec(comando)) {
            erro = comando + QStringLiteral(": ") + consulta.lastError().text();
            return false;
        }
    }
    // Takes only the first column of the first row; a last statement with no rows leaves resultado
    // untouched.
    if (resultado && consulta.next())
        *resultado = consulta.value(0);
    return true;
}

// A connection to `nomeDoBanco` on the test server.
void NoServidorDeTeste(QSqlDatabase& banco, const QString& nomeDoBanco)
{
    const QUrl url(qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES"));
    // A host query item, the form that names a Unix socket folder, takes precedence over the URL's
    // host.
    const QString pasta = QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    banco.setHostName(pasta.isEmpty() ? url.host() : pasta);
    // The port is set only when the URI has one; otherwise the driver's default applies.
    if (url.port() > 0)
        banco.setPort(url.port());
    banco.setUserName(url.userName());
    banco.setDatabaseName(nomeDoBanco);
}

} // namespace

bool NoServidor(const QString& comando, QString& erro, QVariant* resultado)
{
    const QString nome = QStringLiteral("manutencao-teste");
    bool feito = false;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        // Connects to the postgres maintenance database, since a database cannot be dropped while
        // connected to it.
        NoServidorDeTeste(banco, QStringLiteral("postgres"));
        feito = Executar(banco, {comando}, erro, resultado);
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return feito;
}

bool HistoricoTeste::NoHistorico(const QStringList& comandos, QString& erro)
{
    const QString nome = QStringLiteral("historico-direto");
    bool feito = false;
    {
        // The driver follows the address's engine flag; for SQLite, endereco.endereco is the file
        // path.
        QSqlDatabase banco = QSqlDatabase::addDatabase(
            endereco.postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), nome);
        if (endereco.postgres)
            NoServidorDeTeste(banco, banco_);
        else
            banco.setDatabaseName(endereco.endereco);
        feito = Executar(banco, comandos, erro, nullptr);
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return feito;
}

void HistoricoTeste::SetUp()
{
    // The counter is shared by every SetUp in the process, so repeated SetUps get distinct names,
    // e.g. historico3.sqlite for the third.
    static int contador = 0;
    ++contador;
    if (GetParam() == MotorHistorico::Sqlite) {
        endereco = {pasta.filePath(QStringLiteral("historico%1.sqlite").arg(contador)), false};
        return;
    }
    const QString uri = qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES");
    // Without a server URI the PostgreSQL case is skipped, with the reason from
    // PROPOSTA_TESTE_POSTGRES_MOTIVO when set.
    if (uri.isEmpty()) {
        const QString motivo = qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES_MOTIVO");
        GTEST_SKIP() << (motivo.isEmpty() ? "PROPOSTA_TESTE_POSTGRES não definido (scripts/test o define)"
                                          : motivo.toStdString());
    }
    // Includes the process id as well, so separate test processes on one server do not collide,
    // e.g. historico_teste_4242_3.
    banco_ = QStringLiteral("historico_teste_%1_%2").arg(getpid()).arg(contador);
    QString erro;
    ASSERT_TRUE(NoServidor(QStringLiteral("CREATE DATABASE %1").arg(banco_), erro)) << erro.toStdString();
    QUrl url(uri);
    // Keeps the server URI's host, port and query and only swaps the path for the new database.
    url.setPath(QLatin1Char('/') + banco_);
    endereco = {url.toString(), true};
}

void HistoricoTeste::TearDown()
{
    // banco_ is set only on the PostgreSQL path, so SQLite tests skip this; their file lies in the
    // temporary folder.
    if (banco_.isEmpty())
        return;
    QString erro;
    // WITH (FORCE) lets the drop go through even while a connection to the database is still open.
    EXPECT_TRUE(NoServidor(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco_), erro))
        << erro.toStdString();
    // Cleared so a second TearDown without a new SetUp does nothing.
    banco_.clear();
}

std::unique_ptr<THistoricoPrecos> HistoricoTeste::Aberto()
{
    auto historico = std::make_unique<THistoricoPrecos>(endereco);
    EXPECT_TRUE(historico->Abrir()) << historico->Erro().toStdString();
    return historico;
}

TProposta& HistoricoTeste::Exemplo(const QStringList& linhas)
{
    // Each proposal is kept in propostas_, so the returned reference stays valid for the whole
    // test; the unique_ptr keeps it in place as the vector grows.
    propostas_.push_back(std::make_unique<TProposta>());
    // Numbering by the vector's size gives each loaded proposal its own file.
    const QString caminho =
        arquivos.Write(QStringLiteral("proposta%1.ovl").arg(propostas_.size()), linhas);
    EXPECT_TRUE(propostas_.back()->LerArquivoProposta(caminho));
    return *propostas_.back();
}

QDateTime HistoricoTeste::Momento(int segundos)
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addSecs(segundos);
}

std::string NomeDoMotor(const testing::TestParamInfo<MotorHistorico>& info)
{
    return info.param == MotorHistorico::Sqlite ? "SQLite" : "PostgreSQL";
}

QStringList ComPreco(QStringList linhas, int lote, int item, const QString& preco)
{
    // Lot 1 gives the prefix 001|, the form item lines start with.
    const QString prefixo = QStringLiteral("%1|").arg(lote, 3, 10, QLatin1Char('0'));
    for (QString& linha : linhas) {
        const QStringList colunas = linha.split(QLatin1Char('|'));
        // A line is changed only when it has the lot prefix, at least ten columns so column 9
        // exists, and the item number in column 2. For example, lot 1 item 2 matches a line
        // starting 001| whose third field is 2.
        if (linha.startsWith(prefixo) && colunas.size() > 9 && colunas[2] == QString::number(item))
            linha = WithColumn(linha, 9, preco);
    }
    return linhas;
}

namespace {

sockaddr_un EnderecoLocal(const QString& caminho)
{
    // Zero-initialised, so the path copied below stays NUL-terminated.
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = caminho.toLocal8Bit();
    // Copies at most one byte less than sun_path holds; a longer path is cut.
    std::strncpy(endereco.sun_path, nome.constData(), sizeof endereco.sun_path - 1);
    return endereco;
}

} // namespace

PassagemCongelavel::PassagemCongelavel(const QString& pasta) : pasta_(pasta)
{
    escuta_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // .s.PGSQL.5432 is the socket name libpq looks for in a host folder with the default port,
    // which is what Endereco's URI names.
    const sockaddr_un endereco = EnderecoLocal(pasta + QStringLiteral("/.s.PGSQL.5432"));
    EXPECT_EQ(::bind(escuta_, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
    EXPECT_EQ(::listen(escuta_, 8), 0);
    // The destructor writes to this pipe to wake the relay thread out of poll.
    EXPECT_EQ(::pipe2(parar_, O_CLOEXEC), 0);
    // Started last, once the listening socket and the pipe exist.
    passagem_ = std::thread([this] { Passar(); });
}

PassagemCongelavel::~PassagemCongelavel()
{
    // The byte makes the thread's poll report parar_[0] readable, so its loop ends; join comes
    // before closing the descriptors the thread polls.
    EXPECT_EQ(::write(parar_[1], "x", 1), 1);
    passagem_.join();
    for (const int fd : {escuta_, parar_[0], parar_[1]})
        ::close(fd);
}

QString PassagemCongelavel::Endereco(const QString& banco) const
{
    return QStringLiteral("postgresql://proposta@localhost/%1?host=%2").arg(banco, pasta_);
}

void PassagemCongelavel::Passar()
{
    const QUrl servidor(qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES"));
    // The real server's socket: its host folder plus .s.PGSQL. and the URI's port, or 5432 when
    // none is given.
    const sockaddr_un destino = EnderecoLocal(
        QUrlQuery(servidor).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded)
        + QStringLiteral("/.s.PGSQL.%1").arg(servidor.port(5432)));
    // Pairs of (client, server) sockets; each side's bytes go to the other.
    std::vector<int> pontas;
    for (;;) {
        // The stop pipe sits at index 0 and the listener at index 1; relay sockets follow from
        // index 2 in pontas order.
        std::vector<pollfd> esperas{{parar_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        // While frozen, the relay sockets are not polled, so nothing is read or forwarded, yet
        // they stay open.
        if (!congelada_)
            for (const int ponta : pontas)
                esperas.push_back({ponta, POLLIN, 0});
        // Unfrozen, poll wakes every 50 ms so a Congelar call takes effect promptly; frozen, it
        // waits only for a new client or the stop byte.
        if (::poll(esperas.data(), esperas.size(), congelada_ ? -1 : 50) < 0 || esperas[0].revents)
            break;
        if (esperas[1].revents) {
            const int cliente = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
            const int ate = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Each client is paired with its own connection to the server; pontas stays in pairs,
            // with the client at an even index and its server right after.
            if (::connect(ate, reinterpret_cast<const sockaddr*>(&destino), sizeof destino) == 0) {
                pontas.push_back(cliente);
                pontas.push_back(ate);
            } else {
                ::close(cliente);
                ::close(ate);
            }
        }
        for (size_t i = 2; i < esperas.size(); ++i) {
            if (!esperas[i].revents)
                continue;
            // indice ^ 1 flips between the two members of a pair: 4 pairs with 5, and 5 with 4.
            const size_t indice = i - 2;
            char bloco[16384];
            const ssize_t lidos = ::read(pontas[indice], bloco, sizeof bloco);
            // A read of 0 or an error, or a write shorter than the read, ends the pair.
            if (lidos > 0 && ::write(pontas[indice ^ 1], bloco, static_cast<size_t>(lidos)) == lidos)
                continue;
            // One side gone: so is the pair (poll skips a negative socket).
            for (const size_t lado : {indice, indice ^ 1}) {
                ::close(pontas[lado]);
                // pontas never shrinks, so indices and pairs stay aligned; closed slots keep -1.
                pontas[lado] = -1;
            }
        }
    }
    // Closes whatever pairs are still open when the stop byte arrives.
    for (const int ponta : pontas)
        if (ponta >= 0)
            ::close(ponta);
}
