#pragma once

#include "TOfertaHistorico.h"

#include <QString>

#include <memory>
#include <vector>

class QDateTime;
class QSqlDatabase;
class QSqlError;
class TVigiaConexao;
class TProposta;
struct TPropostaGravada;

// Where the price history lives: a PostgreSQL URI
// ("postgresql://usuario@servidor/banco") shared by a team, or the path of
// the user's own SQLite file.
struct TEnderecoHistorico {
    QString endereco;
    bool postgres = false;

    // PROPOSTA_HISTORICO, else the settings' choice, else the SQLite file in
    // the user's data folder (the same for the window and proposta-cli).
    static TEnderecoHistorico Escolhido();
};

// Every priced item of every proposal saved, one row per (entity,
// procurement, year, supplier's CNPJ, lot, item). Never the only copy of anything:
// whoever uses it goes on without it when it cannot be opened.
class THistoricoPrecos {
public:
    explicit THistoricoPrecos(TEnderecoHistorico endereco);
    ~THistoricoPrecos();
    THistoricoPrecos(const THistoricoPrecos&) = delete;
    THistoricoPrecos& operator=(const THistoricoPrecos&) = delete;

    // How long a write waits for another program's before it gives up
    // (5 s unless set); before Abrir.
    void EsperaPorTrava(int milissegundos);

    // How long one operation on a PostgreSQL server (opening, recording, a
    // listing, the suggestions) may take before its connection is cut (30 s
    // unless set); before Abrir.
    void PrazoDoServidor(int milissegundos);

    // Opens the database, creating or bringing its schema up to date. False
    // with Erro() when it is not ours (nor a plain file of its own), is of a
    // newer schema, is damaged, or cannot be reached; nothing in it is
    // changed then. `senha` only for a server that asks for one; never
    // stored.
    bool Abrir(const QString& senha = {});
    // The server asked for a password that ~/.pgpass does not hold.
    bool PedeSenha() const;
    // Why the last operation failed, in Portuguese, for the user: a cause
    // that follows "não pôde ser atualizado: ", without a final period.
    const QString& Erro() const;

    // Records the priced items of the proposal saved as `arquivo` at
    // `quando`, in one transaction: saving the same proposal (the same
    // supplier's to the same procurement) again replaces its offers, and a
    // save older than the one kept changes nothing.
    bool Registrar(TProposta& proposta, const QString& arquivo, const QDateTime& quando);
    bool Registrar(const TPropostaGravada& proposta, const QString& arquivo, const QDateTime& quando);

    // Offers whose name or description holds every word of the text (all
    // when empty), newest first.
    std::vector<TOfertaHistorico> Listar(const QString& texto, int limite);

    // The open connection, for the queries of the suggestions.
    QSqlDatabase Banco() const;
    bool Postgres() const;
    // The bound on an operation over Banco(): while the object returned
    // lives, a server that has not answered within PrazoDoServidor has its
    // connection cut, and the statement waiting fails. None for SQLite.
    [[nodiscard]] std::unique_ptr<TVigiaConexao> Vigiar();
    // The cause of a failed statement, in Portuguese as Erro(), which it
    // also becomes.
    const QString& Causa(const QSqlError& falha);

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};
