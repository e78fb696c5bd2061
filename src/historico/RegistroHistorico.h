#pragma once

#include <QString>

class TProposta;

// The settings' switch for recording saved proposals; on unless turned off.
bool RegistroHistoricoLigado();
void LigarRegistroHistorico(bool ligado);

// Records a proposal just saved as `arquivo` in the chosen history, unless
// recording is off. Empty when it was recorded or is off; otherwise the note
// for the user: "O histórico de preços não pôde ser atualizado: causa."
QString RegistrarPropostaGravada(TProposta& proposta, const QString& arquivo);
