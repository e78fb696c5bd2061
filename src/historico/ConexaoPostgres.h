#pragma once

#include <QString>

class QSqlDatabase;

// What the history needs of libpq beneath Qt's driver, for an open
// PostgreSQL connection.

// The connection's socket; -1 when it has none.
int SoqueteDaConexao(const QSqlDatabase& banco);

// The server's notices stay off stderr, where libpq would print them in
// English; its latest warning ("terminating connection because of crash of
// another server process") is kept in `ultimo` for the user's message. The
// driver's lines about statements it could not free on a connection lost
// stay off too. `ultimo` outlives the connection.
void ReterAvisos(const QSqlDatabase& banco, QString* ultimo);
