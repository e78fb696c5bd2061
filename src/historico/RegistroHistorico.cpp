#include "RegistroHistorico.h"

#include "ConfiguracoesHistorico.h"
#include "THistoricoPrecos.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
const QString kChaveRegistrar = QStringLiteral("historico/registrar");
}

bool RegistroHistoricoLigado()
{
    return ConfiguracoesHistorico().value(kChaveRegistrar, true).toBool();
}

void LigarRegistroHistorico(bool ligado)
{
    ConfiguracoesHistorico().setValue(kChaveRegistrar, ligado);
}

QString RegistrarPropostaGravada(TProposta& proposta, const QString& arquivo)
{
    if (!RegistroHistoricoLigado())
        return {};
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    // Dated as the file is, so that importing it later changes nothing.
    const QDateTime gravada = QFileInfo(arquivo).lastModified().toUTC();
    if (historico.Abrir()
        && historico.Registrar(proposta, arquivo, gravada.isValid() ? gravada : QDateTime::currentDateTimeUtc()))
        return {};
    return QStringLiteral("O histórico de preços não pôde ser atualizado: %1.").arg(historico.Erro());
}
