/*
 * Records a saved proposal in the price history when the shared settings allow it. Gathering the
 * record (RegistroDaGravacao) and writing it (Registrar) are kept apart so the writing can run
 * elsewhere; RegistrarPropostaGravada does both.
 */
#include "RegistroHistorico.h"

#include "ConfiguracoesHistorico.h"

#include <QFileInfo>

namespace {
const QString kChaveRegistrar = QStringLiteral("historico/registrar");
}

bool RegistroHistoricoLigado()
{
    // A missing key reads as on.
    return ConfiguracoesHistorico().value(kChaveRegistrar, true).toBool();
}

void LigarRegistroHistorico(bool ligado)
{
    ConfiguracoesHistorico().setValue(kChaveRegistrar, ligado);
}

std::optional<TRegistroDaGravacao> RegistroDaGravacao(TProposta& proposta, const QString& arquivo)
{
    if (!RegistroHistoricoLigado())
        return std::nullopt;
    // Dated as the file is, so that importing it later changes nothing.
    const QDateTime gravada = QFileInfo(arquivo).lastModified().toUTC();
    // When the file's modification time is not valid, the record is dated now instead.
    return TRegistroDaGravacao{TEnderecoHistorico::Escolhido(), TPropostaGravada::Da(proposta), arquivo,
                               gravada.isValid() ? gravada : QDateTime::currentDateTimeUtc()};
}

QString Registrar(const TRegistroDaGravacao& registro)
{
    THistoricoPrecos historico(registro.endereco);
    // Registrar is tried only once Abrir succeeds; when either fails, the history's error text
    // fills the message.
    if (historico.Abrir() && historico.Registrar(registro.proposta, registro.arquivo, registro.quando))
        return {};
    return QStringLiteral("O histórico de preços não pôde ser atualizado: %1.").arg(historico.Erro());
}

QString RegistrarPropostaGravada(TProposta& proposta, const QString& arquivo)
{
    const std::optional<TRegistroDaGravacao> registro = RegistroDaGravacao(proposta, arquivo);
    return registro ? Registrar(*registro) : QString();
}
