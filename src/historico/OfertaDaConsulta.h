#pragma once

#include "TOfertaHistorico.h"

#include <QString>

class QSqlQuery;

// An offer with its proposal, as a query over "historico_ofertas o JOIN
// historico_propostas p" selects it: these columns first, in this order.
extern const QString kColunasDaOferta;

// The offer in the first columns of the query's current row.
TOfertaHistorico OfertaDaConsulta(const QSqlQuery& consulta);
