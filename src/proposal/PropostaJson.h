#pragma once

#include <QByteArray>

class TProposta;

// The whole proposal as one JSON object: one key per table, each an array of
// rows keyed by field name (derived fields included, null for a null field,
// numbers as numbers, dates as dd/mm/yyyy), plus the requirement markers.
QByteArray PropostaEmJson(TProposta& proposta);
