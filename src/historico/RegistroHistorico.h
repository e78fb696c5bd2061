#pragma once

#include "THistoricoPrecos.h"
#include "TPropostaGravada.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TProposta;

// The settings' switch for recording saved proposals; on unless turned off.
bool RegistroHistoricoLigado();
void LigarRegistroHistorico(bool ligado);

// A save to be recorded: everything read when the file was saved, so that
// the recording may run on another thread.
struct TRegistroDaGravacao {
    TEnderecoHistorico endereco;
    TPropostaGravada proposta;
    QString arquivo;
    QDateTime quando;
};

// The proposal just saved as `arquivo`, for the chosen history; none when
// recording is off.
std::optional<TRegistroDaGravacao> RegistroDaGravacao(TProposta& proposta, const QString& arquivo);
// Records it, on any thread. Empty when it was recorded; otherwise the note
// for the user: "O histórico de preços não pôde ser atualizado: causa."
QString Registrar(const TRegistroDaGravacao& registro);

// Both at once, on the caller's thread.
QString RegistrarPropostaGravada(TProposta& proposta, const QString& arquivo);
