#include "ConexaoPostgres.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <cstring>

namespace {

PGconn* Conexao(const QSqlDatabase& banco)
{
    const QVariant handle = banco.driver() ? banco.driver()->handle() : QVariant();
    // Qt 6 names the type after libpq's struct.
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "PGconn*") != 0 && std::strcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// A warning is kept (its main line); a notice ("relation exists,
// skipping") tells the user nothing.
void GuardarAviso(void* destino, const PGresult* aviso)
{
    const char* gravidade = PQresultErrorField(aviso, PG_DIAG_SEVERITY_NONLOCALIZED);
    const char* mensagem = PQresultErrorField(aviso, PG_DIAG_MESSAGE_PRIMARY);
    if (gravidade && mensagem && std::strcmp(gravidade, "WARNING") == 0)
        *static_cast<QString*>(destino) = QString::fromUtf8(mensagem).trimmed();
}

QtMessageHandler anterior = nullptr;

// Qt's driver says in English, on stderr, what the history already tells
// the user in Portuguese.
void SemLinhasDoDriver(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
{
    if (mensagem.startsWith(QLatin1String("Unable to free statement")))
        return;
    if (anterior)
        anterior(tipo, contexto, mensagem);
}

} // namespace

int SoqueteDaConexao(const QSqlDatabase& banco)
{
    PGconn* conexao = Conexao(banco);
    return conexao ? PQsocket(conexao) : -1;
}

void ReterAvisos(const QSqlDatabase& banco, QString* ultimo)
{
    [[maybe_unused]] static const bool filtro = [] {
        anterior = qInstallMessageHandler(SemLinhasDoDriver);
        return true;
    }();
    if (PGconn* conexao = Conexao(banco))
        PQsetNoticeReceiver(conexao, GuardarAviso, ultimo);
}
