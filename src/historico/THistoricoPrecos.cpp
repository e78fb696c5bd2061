#include "THistoricoPrecos.h"

#include "ConfiguracoesHistorico.h"
#include "EsquemaHistorico.h"
#include "NomeDobrado.h"
#include "OfertaDaConsulta.h"
#include "TProposta.h"

#include <QDir>
#include <QFileInfo>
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

namespace {

constexpr int kEsperaPadraoMs = 5000;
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
        if (endereco.postgres)
            return Falha(ConexaoViva() ? QStringLiteral("o servidor %1 recusou a operação (%2)")
                                             .arg(Onde(), falha.databaseText().trimmed())
                                       : QStringLiteral("a conexão com o servidor %1 foi perdida").arg(Onde()));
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
    bool GravarProposta(QSqlQuery& consulta, TDataSet& header, const QString& arquivo, qint64 gravadaEm, qint64& id,
                        bool& guardadaMaisNova);
    bool GravarOfertas(QSqlQuery& consulta, TProposta& proposta, qint64 id, qint64 gravadaEm);
    bool MigrarSqlite();
    bool MigrarPostgres();
    bool AplicarMigracoes(int desde);
};

bool THistoricoPrecos::Dados::AbrirSqlite()
{
    const QFileInfo arquivo(endereco.endereco);
    if (!QDir().mkpath(arquivo.absolutePath()))
        return Falha(QStringLiteral("não foi possível criar a pasta %1")
                         .arg(QDir::toNativeSeparators(arquivo.absolutePath())));
    QSqlDatabase banco = Banco();
    banco.setDatabaseName(arquivo.absoluteFilePath());
    if (!banco.open())
        return Falha(banco.lastError());
    // With WAL, a commit survives a crash of the program without waiting
    // for the disk (synchronous NORMAL); a large proposal's pages stay in
    // memory until its commit (cache of 64 MB at most).
    return Executar(QStringLiteral("PRAGMA busy_timeout = %1").arg(esperaMs))
           && Executar(QStringLiteral("PRAGMA foreign_keys = ON")) && Executar(QStringLiteral("PRAGMA synchronous = NORMAL"))
           && Executar(QStringLiteral("PRAGMA cache_size = -65536")) && MigrarSqlite();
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
    const bool nosso = consulta.value(0).toInt() == kIdAplicacao;
    const int versao = consulta.value(1).toInt();
    const bool vazio = consulta.value(2).toInt() == 0;
    // An unfinished read would hold the file: no journal change then.
    consulta.finish();
    if (!nosso && !vazio)
        return NaoENosso();
    if (versao > VersaoEsquemaHistorico())
        return MaisNovo(versao);
    // Before anything is written: a newer or foreign file stays as it was.
    if (!Executar(QStringLiteral("PRAGMA journal_mode = WAL")))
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
    banco.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::max(1, esperaMs / 1000)));
    if (!banco.open()) {
        const QString texto = banco.lastError().databaseText();
        pedeSenha = texto.contains(QLatin1String("no password supplied"))
                    || texto.contains(QLatin1String("password authentication failed"));
        return Falha(pedeSenha ? QStringLiteral("o servidor %1 pede uma senha").arg(Onde())
                               : QStringLiteral("não foi possível conectar ao servidor %1 (%2)")
                                     .arg(Onde(), texto.trimmed()));
    }
    return Executar(QStringLiteral("SET lock_timeout = %1").arg(esperaMs)) && MigrarPostgres();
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

bool THistoricoPrecos::Abrir(const QString& senha)
{
    d_->erro.clear();
    d_->pedeSenha = false;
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

namespace {

// The columns of an item the history keeps, found once per recording.
struct CamposItem {
    explicit CamposItem(TDataSet& produtos)
        : lote(produtos.FieldByName(QStringLiteral("CODLOTE"))),
          item(produtos.FieldByName(QStringLiteral("ITEM"))),
          grupo(produtos.FieldByName(QStringLiteral("CODGRUPO"))),
          subgrupo(produtos.FieldByName(QStringLiteral("CODSUBGRUPO"))),
          produto(produtos.FieldByName(QStringLiteral("CODPRODUTO"))),
          nome(produtos.FieldByName(QStringLiteral("NOMEPRODUTO"))),
          descricao(produtos.FieldByName(QStringLiteral("DESCRICAO"))),
          unidade(produtos.FieldByName(QStringLiteral("UNIDADE"))),
          quantidade(produtos.FieldByName(QStringLiteral("QTDE"))),
          marca(produtos.FieldByName(QStringLiteral("MARCA"))),
          modelo(produtos.FieldByName(QStringLiteral("MODELO"))),
          preco(produtos.FieldByName(QStringLiteral("PRECOUNITARIO"))),
          registroAnvisa(produtos.FieldByName(QStringLiteral("REGISTROANVISA"))),
          cnpjFabricante(produtos.FieldByName(QStringLiteral("CNPJFABRICANTE")))
    {
    }

    // The item at `posicao` into the offer statement's places of an item.
    void Ligar(QSqlQuery& consulta, TDataSet& produtos, int posicao) const
    {
        const auto valor = [&](const TField& campo) { return produtos.ValueAt(posicao, campo); };
        const QString nomeProduto = Texto(valor(nome));
        consulta.bindValue(kLugares[1], valor(lote).toInt());
        consulta.bindValue(kLugares[2], valor(item).toInt());
        consulta.bindValue(kLugares[3], QString::number(valor(grupo).toInt()) + QLatin1Char('.')
                                            + QString::number(valor(subgrupo).toInt()) + QLatin1Char('.')
                                            + QString::number(valor(produto).toInt()));
        consulta.bindValue(kLugares[4], nomeProduto);
        consulta.bindValue(kLugares[5], NomeDobrado(nomeProduto));
        consulta.bindValue(kLugares[6], Texto(valor(descricao)));
        consulta.bindValue(kLugares[7], Texto(valor(unidade)));
        consulta.bindValue(kLugares[8], valor(quantidade).toDouble());
        consulta.bindValue(kLugares[9], Texto(valor(marca)));
        consulta.bindValue(kLugares[10], Texto(valor(modelo)));
        consulta.bindValue(kLugares[11], valor(preco).toDouble());
        consulta.bindValue(kLugares[12], Texto(valor(registroAnvisa)));
        consulta.bindValue(kLugares[13], Texto(valor(cnpjFabricante)));
    }

    // The offer statement's places, by name: binding by position makes Qt
    // format a name for every value bound, a fifth of a large recording.
    static inline const std::array<QString, 15> kLugares = {
        QStringLiteral(":proposta"), QStringLiteral(":lote"),     QStringLiteral(":item"),
        QStringLiteral(":codigo"),   QStringLiteral(":nome"),     QStringLiteral(":nome_dobrado"),
        QStringLiteral(":descricao"), QStringLiteral(":unidade"), QStringLiteral(":quantidade"),
        QStringLiteral(":marca"),    QStringLiteral(":modelo"),   QStringLiteral(":preco"),
        QStringLiteral(":registro_anvisa"), QStringLiteral(":cnpj_fabricante"), QStringLiteral(":gravada_em")};

    const TField &lote, &item, &grupo, &subgrupo, &produto, &nome, &descricao, &unidade, &quantidade, &marca,
        &modelo, &preco, &registroAnvisa, &cnpjFabricante;
};

const QString kGravarProposta = QStringLiteral(
    "INSERT INTO historico_propostas (entidade, licitacao, exercicio, tipo, arquivo, gravada_em) "
    "VALUES (?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (entidade, licitacao, exercicio) DO UPDATE SET tipo = excluded.tipo, arquivo = excluded.arquivo, "
    "gravada_em = excluded.gravada_em WHERE excluded.gravada_em >= historico_propostas.gravada_em");

const QString kGravarOferta = QStringLiteral(
    "INSERT INTO historico_ofertas (proposta, lote, item, codigo, nome, nome_dobrado, descricao, unidade, "
    "quantidade, marca, modelo, preco, registro_anvisa, cnpj_fabricante, gravada_em) "
    "VALUES (:proposta, :lote, :item, :codigo, :nome, :nome_dobrado, :descricao, :unidade, :quantidade, :marca, "
    ":modelo, :preco, :registro_anvisa, :cnpj_fabricante, :gravada_em)");

} // namespace

bool THistoricoPrecos::Dados::GravarProposta(QSqlQuery& consulta, TDataSet& header, const QString& arquivo,
                                             qint64 gravadaEm, qint64& id, bool& guardadaMaisNova)
{
    header.First();
    const QString entidade = Texto(header.FieldByName(QStringLiteral("NOMEENTIDADE")).AsString());
    const int licitacao = header.FieldByName(QStringLiteral("CODLICITACAO")).AsInteger();
    const int exercicio = header.FieldByName(QStringLiteral("EXERCICIO")).AsInteger();
    if (!consulta.prepare(kGravarProposta))
        return Falha(consulta.lastError());
    for (const QVariant& valor : {QVariant(entidade), QVariant(licitacao), QVariant(exercicio),
                                  QVariant(Texto(header.FieldByName(QStringLiteral("DESCTIPOLICITACAO")).AsString())),
                                  QVariant(Texto(QFileInfo(arquivo).fileName())), QVariant(gravadaEm)})
        consulta.addBindValue(valor);
    if (!consulta.exec() || !consulta.prepare(QStringLiteral("SELECT id, gravada_em FROM historico_propostas "
                                                             "WHERE entidade = ? AND licitacao = ? AND exercicio = ?")))
        return Falha(consulta.lastError());
    consulta.addBindValue(entidade);
    consulta.addBindValue(licitacao);
    consulta.addBindValue(exercicio);
    if (!consulta.exec() || !consulta.next())
        return Falha(consulta.lastError());
    id = consulta.value(0).toLongLong();
    guardadaMaisNova = consulta.value(1).toLongLong() > gravadaEm;
    return true;
}

bool THistoricoPrecos::Dados::GravarOfertas(QSqlQuery& consulta, TProposta& proposta, qint64 id, qint64 gravadaEm)
{
    // The offers of this save replace all the earlier ones of the proposal:
    // an item priced before and not now (or gone) leaves the history.
    if (!consulta.prepare(QStringLiteral("DELETE FROM historico_ofertas WHERE proposta = ?")))
        return Falha(consulta.lastError());
    consulta.addBindValue(id);
    if (!consulta.exec() || !consulta.prepare(kGravarOferta))
        return Falha(consulta.lastError());
    const TProdutosSemFiltro todos(proposta);
    TDataSet& produtos = proposta.mdProdutos;
    const CamposItem campos(produtos);
    // Bound values stay from one execution to the next.
    consulta.bindValue(CamposItem::kLugares[0], id);
    consulta.bindValue(CamposItem::kLugares[14], gravadaEm);
    for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao) {
        const double preco = produtos.ValueAt(posicao, campos.preco).toDouble();
        if (!(preco > 0))
            continue;
        campos.Ligar(consulta, produtos, posicao);
        if (!consulta.exec())
            return Falha(consulta.lastError());
    }
    return true;
}

bool THistoricoPrecos::Registrar(TProposta& proposta, const QString& arquivo, const QDateTime& quando)
{
    if (!d_->aberto)
        return d_->Falha(QStringLiteral("o histórico de preços não está aberto"));
    if (proposta.mdHeader.IsEmpty())
        return d_->Falha(QStringLiteral("a proposta não tem os dados da licitação"));
    const qint64 gravadaEm = quando.toMSecsSinceEpoch();
    if (!d_->Executar(d_->Inicio()))
        return false;
    QSqlQuery consulta(d_->Banco());
    consulta.setForwardOnly(true);
    qint64 id = 0;
    bool guardadaMaisNova = false;
    // A save is the whole proposal: one older than the history holds adds
    // nothing.
    if (!d_->GravarProposta(consulta, proposta.mdHeader, arquivo, gravadaEm, id, guardadaMaisNova)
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
