#pragma once

#include <QStringList>

#include <optional>

class TProposta;

// "proposta-cli historico ACAO ...": the price history from the command
// line. The exit status; none for wrong usage (the caller shows the usage).
std::optional<int> ComandoHistorico(QStringList argumentos);

// After a successful save: records the proposal in the price history. The
// save stands whatever happens; a failure is a note on stderr.
void RegistrarNoHistorico(TProposta& proposta, const QString& arquivo);
