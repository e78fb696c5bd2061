#include "THistoricoPrecos.h"

#include "ConexaoPostgres.h"
#include "ConfiguracoesHistorico.h"
#include "EsquemaHistorico.h"
#include "NomeDobrado.h"
#include "OfertaDaConsulta.h"
#include "TProposta.h"
#include "TPropostaGravada.h"
#include "TVigiaConexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEsperaPadraoMs = 5000;
constexpr int kPrazoPadraoMs = 30000;
// "Prop": marks a SQLite file as this program's history, so that someone
// else's database is never taken for an empty one.
constexpr int kIdAplicacao = 0x50726f70;

// A text column is NOT NULL; an empty field is an empty text.
QString Texto(const QVariant& valor)
{
    const QString texto = valor.toString();
    return texto.isNull() ? QString(QLatin1String("")) : texto;
}

} // namespace

TEnderecoHistorico TEnderecoHistorico::Escolhido()
{
    QString endereco = qEnvironmentVariable("PROPOSTA_HISTORICO");
    if (endereco.isEmpty())
        endereco = ConfiguracoesHistorico().value(QStringLiteral("historico/endereco")).toString();
    if (endereco.isEmpty())
        endereco = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                   + QStringLiteral("/Proposta/historico.sqlite");
    const bool postgres =
        endereco.startsWith(QLatin1String("postgresql://")) || endereco.startsWith(QLatin1String("postgres://"));
    return {endereco, postgres};
}

struct THistoricoPrecos::Dados {
    TEnderecoHistorico endereco;
    QString conexao;
    QString erro;
    bool pedeSenha = false;
    bool aberto = false;
    int esperaMs = kEsperaPadraoMs;
    int prazoMs = kPrazoPadraoMs;
    // The server's latest warning on this connection.
    QString aviso;
    // Set from the watching thread when the bound cut the connection.
    std::atomic<bool> semResposta{false};

    std::unique_ptr<TVigiaConexao> Vigiar()
    {
        const int soquete = endereco.postgres ? SoqueteDaConexao(Banco()) : -1;
        if (soquete < 0)
            return nullptr;
        return std::make_unique<TVigiaConexao>(soquete, std::chrono::milliseconds(prazoMs),
                                               [this] { semResposta = true; });
    }

    QSqlDatabase Banco() const { return QSqlDatabase::database(conexao, false); }

    // Where the history is, as the user knows it.
    QString Onde() const
    {
        return endereco.postgres ? QUrl(endereco.endereco).host() : QDir::toNativeSeparators(endereco.endereco);
    }

    bool Falha(const QString& causa)
    {
        erro = causa;
        return false;
    }

    // The cause of a failed statement, in the user's words.
    bool Falha(const QSqlError& falha)
    {
        if (endereco.postgres && semResposta)
            return Falha(QStringLiteral("o servidor %1 não respondeu em %2 s").arg(Onde()).arg(prazoMs / 1000.0));
        if (endereco.postgres && ConexaoViva())
            return Falha(QStringLiteral("o servidor %1 recusou a operação (%2)").arg(Onde(), falha.databaseText().trimmed()));
        if (endereco.postgres)
            return Falha(QStringLiteral("a conexão com o servidor %1 foi perdida%2")
                             .arg(Onde(), aviso.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(aviso)));
        // SQLite's primary result codes; extended ones carry them in the low byte.
        switch (falha.nativeErrorCode().toInt() & 0xff) {
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
            return Falha(QStringLiteral("o arquivo %1 está em uso por outra gravação há mais de %2 s; tente de novo")
                             .arg(Onde())
                             .arg(esperaMs / 1000.0));
        case 8:   // SQLITE_READONLY
            return Falha(QStringLiteral("o arquivo %1 ou a sua pasta não pode ser alterado (somente leitura)").arg(Onde()));
        case 10:  // SQLITE_IOERR
        case 13:  // SQLITE_FULL
            return Falha(QStringLiteral("não foi possível gravar no arquivo %1; o disco pode estar cheio").arg(Onde()));
        case 11:  // SQLITE_CORRUPT
            return Falha(QStringLiteral("o arquivo %1 está danificado").arg(Onde()));
        case 14:  // SQLITE_CANTOPEN
            return Falha(QStringLiteral("não foi possível abrir o arquivo %1").arg(Onde()));
        case 26:  // SQLITE_NOTADB
            return NaoENosso();
        default:
            return Falha(QStringLiteral("erro no arquivo %1 (%2)").arg(Onde(), falha.databaseText().trimmed()));
        }
    }

    bool NaoENosso() { return Falha(QStringLiteral("%1 não é um histórico de preços deste programa").arg(Onde())); }

    bool MaisNovo(int versao)
    {
        return Falha(QStringLiteral("%1 foi criado por uma versão mais nova do programa (esquema %2; este programa "
                                    "conhece até o %3); atualize o programa")
                         .arg(Onde())
                         .arg(versao)
                         .arg(VersaoEsquemaHistorico()));
    }

    // A statement failed on the server: was it the connection?
    bool ConexaoViva() const
    {
        QSqlQuery sonda(Banco());
        return Banco().isOpen() && sonda.exec(QStringLiteral("SELECT 1"));
    }

    bool Executar(const QString& comando)
    {
        QSqlQuery consulta(Banco());
        return consulta.exec(comando) || Falha(consulta.lastError());
    }

    bool Desfazer(bool resultado)
    {
        if (Banco().isOpen())
            QSqlQuery(Banco()).exec(QStringLiteral("ROLLBACK"));
        return resultado;
    }

    // SQLite takes the write lock at once, so that two writers wait for
    // each other instead of one failing halfway.
    QString Inicio() const { return endereco.postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"); }

    bool AbrirSqlite();
    bool AbrirPostgres(const QString& senha);
    // The proposal's row, made or brought to this save: its id, and whether
    // the history holds a later save of it.
    bool GravarProposta(QSqlQuery& consulta, const TPropostaGravada& proposta, const QString& arquivo,
                        qint64 gravadaEm, qint64& id, bool& guardadaMaisNova);
    bool GravarOfertas(QSqlQuery& consulta, const TPropostaGravada& proposta, qint64 id, qint64 gravadaEm);
    // The path names a plain file of the history's own (made when missing),
    // and so do the names SQLite keeps beside it.
    bool ArquivoProprio();
    // The whole file read without damage found.
    bool Inteiro();
    bool MigrarSqlite();
    bool MigrarPostgres();
    bool AplicarMigracoes(int desde);
    bool RedobrarNomes();
};

bool THistoricoPrecos::Dados::AbrirSqlite()
{
    // "mysql://..." or "file:///..." would otherwise name a file in the
    // current folder.
    static const QRegularExpression kOutroEndereco(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (kOutroEndereco.match(endereco.endereco).hasMatch())
        return Falha(QStringLiteral("o endereço %1 não é o caminho de um arquivo nem um endereço PostgreSQL "
                                    "(postgresql://usuario@servidor/banco)")
                         .arg(endereco.endereco));
    const QFileInfo arquivo(endereco.endereco);
    if (!QDir().mkpath(arquivo.absolutePath()))
        return Falha(QStringLiteral("não foi possível criar a pasta %1")
                         .arg(QDir::toNativeSeparators(arquivo.absolutePath())));
    if (!ArquivoProprio())
        return false;
    QSqlDatabase banco = Banco();
    banco.setDatabaseName(arquivo.absoluteFilePath());
    if (!banco.open())
        return Falha(banco.lastError());
    // With WAL, a commit survives a crash of the program without waiting
    // for the disk (synchronous NORMAL); a large proposal's pages stay in
    // memory until its commit (cache of 64 MB at most). Foreign keys only
    // after the schema's steps: a table they make again would take its
    // offers with it when the old one is dropped.
    return Executar(QStringLiteral("PRAGMA busy_timeout = %1").arg(esperaMs))
           && Executar(QStringLiteral("PRAGMA synchronous = NORMAL"))
           && Executar(QStringLiteral("PRAGMA cache_size = -65536")) && MigrarSqlite()
           && Executar(QStringLiteral("PRAGMA foreign_keys = ON"));
}

bool THistoricoPrecos::Dados::Inteiro()
{
    // Every page read: a damage anywhere fails here or lists itself.
    QSqlQuery consulta(Banco());
    consulta.setForwardOnly(true);
    if (!consulta.exec(QStringLiteral("PRAGMA quick_check(1)")) || !consulta.next())
        return Falha(consulta.lastError());
    const bool inteiro = consulta.value(0).toString() == QLatin1String("ok");
    consulta.finish();
    return inteiro || Falha(QStringLiteral("o arquivo %1 está danificado").arg(Onde()));
}

bool THistoricoPrecos::Dados::ArquivoProprio()
{
    const QString caminho = QFileInfo(endereco.endereco).absoluteFilePath();
    const QByteArray nome = QFile::encodeName(caminho);
    // The name itself, made when missing, never through a link. Another
    // failure (no permission) is left for SQLite to say as it does.
    const int fd = ::open(nome.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP)
        return Falha(QStringLiteral("%1 é um link simbólico; o histórico de preços usa apenas um arquivo comum só seu")
                         .arg(Onde()));
    if (fd < 0 && errno == EISDIR)
        return Falha(QStringLiteral("%1 não é um arquivo").arg(Onde()));
    struct stat dados {};
    const bool conferido = fd >= 0 && ::fstat(fd, &dados) == 0;
    if (fd >= 0)
        ::close(fd);
    if (conferido && !S_ISREG(dados.st_mode))
        return Falha(QStringLiteral("%1 não é um arquivo").arg(Onde()));
    if (conferido && dados.st_nlink > 1)
        return Falha(QStringLiteral("o arquivo %1 tem mais de um nome (link físico); o histórico de preços usa apenas "
                                    "um arquivo comum só seu")
                         .arg(Onde()));
    // The files SQLite makes beside it under names of its own.
    for (const char* sufixo : {"-wal", "-shm", "-journal"}) {
        const QString companheiro = caminho + QLatin1String(sufixo);
        if (::lstat(QFile::encodeName(companheiro).constData(), &dados) != 0)
            continue;
        if (S_ISLNK(dados.st_mode) || !S_ISREG(dados.st_mode) || dados.st_nlink > 1)
            return Falha(QStringLiteral("%1 não é um arquivo comum só do histórico de preços; apague-o")
                             .arg(QDir::toNativeSeparators(companheiro)));
    }
    return true;
}

bool THistoricoPrecos::Dados::MigrarSqlite()
{
    QSqlQuery consulta(Banco());
    // The first read of the file: where a file that is no database fails.
    if (!consulta.exec(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id), "
                                      "(SELECT user_version FROM pragma_user_version), "
                                      "(SELECT count(*) FROM sqlite_master)"))
        || !consulta.next())
        return Falha(consulta.lastError());
    const int idAplicacao = consulta.value(0).toInt();
    const int versao = consulta.value(1).toInt();
    const bool vazio = consulta.value(2).toInt() == 0;
    // An unfinished read would hold the file: no journal change then.
    consulta.finish();
    // Only a database with nothing in it (a new file) becomes ours.
    if (idAplicacao != kIdAplicacao && !(vazio && idAplicacao == 0 && versao == 0))
        return NaoENosso();
    if (versao > VersaoEsquemaHistorico())
        return MaisNovo(versao);
    // Before anything is written: a newer, foreign or damaged file stays as
    // it was. One already in WAL at our schema is not written here.
    if (!consulta.exec(QStringLiteral("PRAGMA journal_mode")) || !consulta.next())
        return Falha(consulta.lastError());
    const bool emWal = consulta.value(0).toString() == QLatin1String("wal");
    consulta.finish();
    if (!vazio && (!emWal || versao < VersaoEsquemaHistorico()) && !Inteiro())
        return false;
    if (!emWal && !Executar(QStringLiteral("PRAGMA journal_mode = WAL")))
        return false;
    if (versao == VersaoEsquemaHistorico())
        return true;

    if (!Executar(Inicio()))
        return false;
    // Another program may have brought it up to date while we waited.
    if (!consulta.exec(QStringLiteral("PRAGMA user_version")) || !consulta.next())
        return Desfazer(Falha(consulta.lastError()));
    const int atual = consulta.value(0).toInt();
    consulta.finish();
    if (!AplicarMigracoes(atual)
        || !Executar(QStringLiteral("PRAGMA user_version = %1").arg(VersaoEsquemaHistorico()))
        || !Executar(QStringLiteral("PRAGMA application_id = %1").arg(kIdAplicacao)))
        return Desfazer(false);
    return Executar(QStringLiteral("COMMIT")) || Desfazer(false);
}

bool THistoricoPrecos::Dados::AbrirPostgres(const QString& senha)
{
    const QUrl url(endereco.endereco);
    if (!url.isValid() || url.path().size() < 2)
        return Falha(QStringLiteral("o endereço %1 não é um endereço PostgreSQL válido "
                                    "(postgresql://usuario@servidor/banco)")
                         .arg(endereco.endereco));
    QSqlDatabase banco = Banco();
    // A folder in "host=" is the server's socket on this machine, as libpq has it.
    const QString pasta = QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    banco.setHostName(pasta.isEmpty() ? url.host() : pasta);
    if (url.port() > 0)
        banco.setPort(url.port());
    banco.setUserName(url.userName(QUrl::FullyDecoded));
    banco.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    // Never the URI's password: libpq reads ~/.pgpass itself.
    banco.setPassword(senha);
    // A server that stops answering is found out: on its way in, by the
    // time to connect; over TCP, by keepalives.
    banco.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;"
                                           "keepalives_interval=5;keepalives_count=3")
                                .arg(std::max(1, esperaMs / 1000)));
    if (!banco.open()) {
        const QString texto = banco.lastError().databaseText();
        pedeSenha = texto.contains(QLatin1String("no password supplied"))
                    || texto.contains(QLatin1String("password authentication failed"));
        return Falha(pedeSenha ? QStringLiteral("o servidor %1 pede uma senha").arg(Onde())
                               : QStringLiteral("não foi possível conectar ao servidor %1 (%2)")
                                     .arg(Onde(), texto.trimmed()));
    }
    ReterAvisos(banco, &aviso);
    const std::unique_ptr<TVigiaConexao> vigia = Vigiar();
    return Executar(QStringLiteral("SET lock_timeout = %1").arg(esperaMs))
           && Executar(QStringLiteral("SET statement_timeout = %1").arg(prazoMs)) && MigrarPostgres();
}

bool THistoricoPrecos::Dados::MigrarPostgres()
{
    if (!Executar(Inicio()))
        return false;
    QSqlQuery consulta(Banco());
    if (!consulta.exec(QStringLiteral("SELECT to_regclass('historico_esquema') IS NOT NULL, "
                                      "to_regclass('historico_propostas') IS NOT NULL"))
        || !consulta.next())
        return Desfazer(Falha(consulta.lastError()));
    if (!consulta.value(0).toBool()) {
        if (consulta.value(1).toBool())
            return Desfazer(NaoENosso());
        if (!Executar(QStringLiteral("CREATE TABLE IF NOT EXISTS historico_esquema (versao INTEGER NOT NULL)")))
            return Desfazer(false);
    }
    // One migrating desk at a time; the others find it done.
    if (!Executar(QStringLiteral("LOCK TABLE historico_esquema IN EXCLUSIVE MODE"))
        || !consulta.exec(QStringLiteral("SELECT versao FROM historico_esquema")))
        return Desfazer(Falha(consulta.lastError()));
    const bool temVersao = consulta.next();
    const int versao = temVersao ? consulta.value(0).toInt() : 0;
    if (versao > VersaoEsquemaHistorico())
        return Desfazer(MaisNovo(versao));
    if (versao < VersaoEsquemaHistorico()) {
        const QString gravarVersao = temVersao ? QStringLiteral("UPDATE historico_esquema SET versao = %1")
                                               : QStringLiteral("INSERT INTO historico_esquema VALUES (%1)");
        if (!AplicarMigracoes(versao) || !Executar(gravarVersao.arg(VersaoEsquemaHistorico())))
            return Desfazer(false);
    }
    return Executar(QStringLiteral("COMMIT")) || Desfazer(false);
}

bool THistoricoPrecos::Dados::AplicarMigracoes(int desde)
{
    for (const TMigracaoHistorico& migracao : MigracoesHistorico()) {
        if (migracao.versao <= desde)
            continue;
        for (const QString& comando : endereco.postgres ? migracao.postgres : migracao.sqlite)
            if (!Executar(comando))
                return false;
        if (migracao.redobrarNomes && !RedobrarNomes())
            return false;
    }
    return true;
}

bool THistoricoPrecos::Dados::RedobrarNomes()
{
    // Each distinct name once, read whole before the first change; its
    // rows found through the index of folded names.
    QSqlQuery consulta(Banco());
    consulta.setForwardOnly(true);
    if (!consulta.exec(QStringLiteral("SELECT DISTINCT nome, nome_dobrado FROM historico_ofertas")))
        return Falha(consulta.lastError());
    std::vector<std::array<QString, 3>> mudados;
    while (consulta.next()) {
        const QString nome = consulta.value(0).toString();
        const QString dobrado = NomeDobrado(nome);
        if (dobrado != consulta.value(1).toString())
            mudados.push_back({dobrado, consulta.value(1).toString(), nome});
    }
    if (consulta.lastError().isValid())
        return Falha(consulta.lastError());
    consulta.finish();
    if (!consulta.prepare(QStringLiteral("UPDATE historico_ofertas SET nome_dobrado = ? "
                                         "WHERE nome_dobrado = ? AND nome = ?")))
        return Falha(consulta.lastError());
    for (const auto& [dobrado, antigo, nome] : mudados) {
        consulta.addBindValue(dobrado);
        consulta.addBindValue(antigo);
        consulta.addBindValue(nome);
        if (!consulta.exec())
            return Falha(consulta.lastError());
    }
    return true;
}

THistoricoPrecos::THistoricoPrecos(TEnderecoHistorico endereco)
    : d_(std::make_unique<Dados>())
{
    static std::atomic<int> conexoes{0};
    d_->endereco = std::move(endereco);
    d_->conexao = QStringLiteral("historico-%1").arg(++conexoes);
    QSqlDatabase::addDatabase(d_->endereco.postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                              d_->conexao);
}

THistoricoPrecos::~THistoricoPrecos()
{
    d_->Banco().close();
    QSqlDatabase::removeDatabase(d_->conexao);
}

void THistoricoPrecos::EsperaPorTrava(int milissegundos)
{
    d_->esperaMs = milissegundos;
}

void THistoricoPrecos::PrazoDoServidor(int milissegundos)
{
    d_->prazoMs = milissegundos;
}

bool THistoricoPrecos::Abrir(const QString& senha)
{
    d_->erro.clear();
    d_->pedeSenha = false;
    d_->aviso.clear();
    d_->semResposta = false;
    QSqlDatabase banco = d_->Banco();
    if (!banco.isValid())
        return d_->Falha(QStringLiteral("o suporte a %1 não está instalado (pacote libqt6sql6-%2)")
                             .arg(d_->endereco.postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                                  d_->endereco.postgres ? QStringLiteral("psql") : QStringLiteral("sqlite")));
    banco.close();
    d_->aberto = d_->endereco.postgres ? d_->AbrirPostgres(senha) : d_->AbrirSqlite();
    if (!d_->aberto)
        banco.close();
    return d_->aberto;
}

bool THistoricoPrecos::PedeSenha() const
{
    return d_->pedeSenha;
}

const QString& THistoricoPrecos::Erro() const
{
    return d_->erro;
}

QSqlDatabase THistoricoPrecos::Banco() const
{
    return d_->Banco();
}

bool THistoricoPrecos::Postgres() const
{
    return d_->endereco.postgres;
}

std::unique_ptr<TVigiaConexao> THistoricoPrecos::Vigiar()
{
    return d_->Vigiar();
}

const QString& THistoricoPrecos::Causa(const QSqlError& falha)
{
    d_->Falha(falha);
    return d_->erro;
}

namespace {

// The offer statement's places, by name: binding by position makes Qt
// format a name for every value bound, a fifth of a large recording.
const std::array<QString, 15> kLugares = {
    QStringLiteral(":proposta"), QStringLiteral(":lote"),     QStringLiteral(":item"),
    QStringLiteral(":codigo"),   QStringLiteral(":nome"),     QStringLiteral(":nome_dobrado"),
    QStringLiteral(":descricao"), QStringLiteral(":unidade"), QStringLiteral(":quantidade"),
    QStringLiteral(":marca"),    QStringLiteral(":modelo"),   QStringLiteral(":preco"),
    QStringLiteral(":registro_anvisa"), QStringLiteral(":cnpj_fabricante"), QStringLiteral(":gravada_em")};

// An offer into the statement's places of an item.
void Ligar(QSqlQuery& consulta, const TOfertaHistorico& oferta)
{
    consulta.bindValue(kLugares[1], oferta.lote);
    consulta.bindValue(kLugares[2], oferta.item);
    consulta.bindValue(kLugares[3], oferta.codigo);
    consulta.bindValue(kLugares[4], oferta.nome);
    consulta.bindValue(kLugares[5], NomeDobrado(oferta.nome));
    consulta.bindValue(kLugares[6], oferta.descricao);
    consulta.bindValue(kLugares[7], oferta.unidade);
    consulta.bindValue(kLugares[8], oferta.quantidade);
    consulta.bindValue(kLugares[9], oferta.marca);
    consulta.bindValue(kLugares[10], oferta.modelo);
    consulta.bindValue(kLugares[11], oferta.preco);
    consulta.bindValue(kLugares[12], oferta.registroAnvisa);
    consulta.bindValue(kLugares[13], oferta.cnpjFabricante);
}

const QString kGravarProposta = QStringLiteral(
    "INSERT INTO historico_propostas (entidade, licitacao, exercicio, cnpj_fornecedor, tipo, arquivo, gravada_em) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (entidade, licitacao, exercicio, cnpj_fornecedor) DO UPDATE SET tipo = excluded.tipo, arquivo = excluded.arquivo, "
    "gravada_em = excluded.gravada_em WHERE excluded.gravada_em >= historico_propostas.gravada_em");

const QString kGravarOferta = QStringLiteral(
    "INSERT INTO historico_ofertas (proposta, lote, item, codigo, nome, nome_dobrado, descricao, unidade, "
    "quantidade, marca, modelo, preco, registro_anvisa, cnpj_fabricante, gravada_em) "
    "VALUES (:proposta, :lote, :item, :codigo, :nome, :nome_dobrado, :descricao, :unidade, :quantidade, :marca, "
    ":modelo, :preco, :registro_anvisa, :cnpj_fabricante, :gravada_em)");

} // namespace

bool THistoricoPrecos::Dados::GravarProposta(QSqlQuery& consulta, const TPropostaGravada& proposta,
                                             const QString& arquivo, qint64 gravadaEm, qint64& id,
                                             bool& guardadaMaisNova)
{
    if (!consulta.prepare(kGravarProposta))
        return Falha(consulta.lastError());
    for (const QVariant& valor : {QVariant(proposta.entidade), QVariant(proposta.licitacao),
                                  QVariant(proposta.exercicio), QVariant(proposta.cnpjFornecedor),
                                  QVariant(proposta.tipo), QVariant(Texto(QFileInfo(arquivo).fileName())),
                                  QVariant(gravadaEm)})
        consulta.addBindValue(valor);
    if (!consulta.exec()
        || !consulta.prepare(QStringLiteral("SELECT id, gravada_em FROM historico_propostas WHERE entidade = ? "
                                            "AND licitacao = ? AND exercicio = ? AND cnpj_fornecedor = ?")))
        return Falha(consulta.lastError());
    consulta.addBindValue(proposta.entidade);
    consulta.addBindValue(proposta.licitacao);
    consulta.addBindValue(proposta.exercicio);
    consulta.addBindValue(proposta.cnpjFornecedor);
    if (!consulta.exec() || !consulta.next())
        return Falha(consulta.lastError());
    id = consulta.value(0).toLongLong();
    guardadaMaisNova = consulta.value(1).toLongLong() > gravadaEm;
    return true;
}

bool THistoricoPrecos::Dados::GravarOfertas(QSqlQuery& consulta, const TPropostaGravada& proposta, qint64 id,
                                            qint64 gravadaEm)
{
    // The offers of this save replace all the earlier ones of the proposal:
    // an item priced before and not now (or gone) leaves the history.
    if (!consulta.prepare(QStringLiteral("DELETE FROM historico_ofertas WHERE proposta = ?")))
        return Falha(consulta.lastError());
    consulta.addBindValue(id);
    if (!consulta.exec() || !consulta.prepare(kGravarOferta))
        return Falha(consulta.lastError());
    // Bound values stay from one execution to the next.
    consulta.bindValue(kLugares[0], id);
    consulta.bindValue(kLugares[14], gravadaEm);
    for (const TOfertaHistorico& oferta : proposta.ofertas) {
        Ligar(consulta, oferta);
        if (!consulta.exec())
            return Falha(consulta.lastError());
    }
    return true;
}

bool THistoricoPrecos::Registrar(TProposta& proposta, const QString& arquivo, const QDateTime& quando)
{
    if (d_->aberto && proposta.mdHeader.IsEmpty())
        return d_->Falha(QStringLiteral("a proposta não tem os dados da licitação"));
    if (!d_->aberto)
        return d_->Falha(QStringLiteral("o histórico de preços não está aberto"));
    return Registrar(TPropostaGravada::Da(proposta), arquivo, quando);
}

bool THistoricoPrecos::Registrar(const TPropostaGravada& proposta, const QString& arquivo, const QDateTime& quando)
{
    if (!d_->aberto)
        return d_->Falha(QStringLiteral("o histórico de preços não está aberto"));
    const qint64 gravadaEm = quando.toMSecsSinceEpoch();
    const std::unique_ptr<TVigiaConexao> vigia = Vigiar();
    if (!d_->Executar(d_->Inicio()))
        return false;
    QSqlQuery consulta(d_->Banco());
    consulta.setForwardOnly(true);
    qint64 id = 0;
    bool guardadaMaisNova = false;
    // A save is the whole proposal: one older than the history holds adds
    // nothing.
    if (!d_->GravarProposta(consulta, proposta, arquivo, gravadaEm, id, guardadaMaisNova)
        || (!guardadaMaisNova && !d_->GravarOfertas(consulta, proposta, id, gravadaEm)))
        return d_->Desfazer(false);
    consulta.finish();
    return d_->Executar(QStringLiteral("COMMIT")) || d_->Desfazer(false);
}

std::vector<TOfertaHistorico> THistoricoPrecos::Listar(const QString& texto, int limite)
{
    std::vector<TOfertaHistorico> ofertas;
    if (!d_->aberto) {
        d_->Falha(QStringLiteral("o histórico de preços não está aberto"));
        return ofertas;
    }
    const QStringList palavras = NomeDobrado(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::unique_ptr<TVigiaConexao> vigia = Vigiar();
    QSqlQuery consulta(d_->Banco());
    consulta.setForwardOnly(true);
    // Without words the database stops at the limit; with words every offer
    // is read, newest first, until enough match.
    QString comando = QStringLiteral("SELECT ") + kColunasDaOferta
                      + QStringLiteral(" FROM historico_ofertas o JOIN historico_propostas p ON p.id = o.proposta "
                                       "ORDER BY o.gravada_em DESC, p.id, o.lote, o.item");
    if (palavras.isEmpty())
        comando += QStringLiteral(" LIMIT %1").arg(std::max(0, limite));
    if (!consulta.exec(comando)) {
        d_->Falha(consulta.lastError());
        return ofertas;
    }
    while (static_cast<int>(ofertas.size()) < limite && consulta.next()) {
        TOfertaHistorico oferta = OfertaDaConsulta(consulta);
        if (!palavras.isEmpty()) {
            const QString onde = NomeDobrado(oferta.nome + QLatin1Char(' ') + oferta.descricao);
            if (!std::all_of(palavras.begin(), palavras.end(),
                             [&](const QString& palavra) { return onde.contains(palavra); }))
                continue;
        }
        ofertas.push_back(std::move(oferta));
    }
    if (consulta.lastError().isValid())
        d_->Falha(consulta.lastError());
    return ofertas;
}
