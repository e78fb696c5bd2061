#pragma once

#include <QStringList>

#include <vector>

// One step of the history's schema: the statements that bring a database of
// version `versao - 1` to `versao`, for each engine. Steps run in order, each
// in the transaction that also records its version.
struct TMigracaoHistorico {
    int versao = 0;
    QStringList sqlite;
    QStringList postgres;
    // After the statements, every offer's folded name is made again as
    // NomeDobrado folds it now (the folding changed).
    bool redobrarNomes = false;
};

// Every step from an empty database on; the last one's version is the
// schema this program writes.
const std::vector<TMigracaoHistorico>& MigracoesHistorico();
int VersaoEsquemaHistorico();
