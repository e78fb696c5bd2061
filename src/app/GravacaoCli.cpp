/*
 * Locks a bid file for a saving command, saves it, and then records it in the price history.
 */
#include "GravacaoCli.h"

#include "HistoricoCli.h"
#include "TProposta.h"

#include <cstdio>

bool Travar(std::optional<TTravaArquivo>& trava, const QString& arquivo, bool forcar)
{
    if (forcar)
        return true;
    // The lock is kept in the caller's optional, so it lasts until that optional goes out of
    // scope.
    trava.emplace(arquivo);
    if (trava->Estado() != TTravaArquivo::Situacao::EmUso)
        return true;
    const QString mensagem = trava->MensagemEmUso() + QStringLiteral("\nUse --forcar para gravar mesmo assim.\n");
    std::fputs(mensagem.toUtf8().constData(), stderr);
    return false;
}

bool GravarERegistrar(TProposta& proposta, const QString& arquivo)
{
    if (!proposta.Gravar(arquivo))
        return false;
    RegistrarNoHistorico(proposta, arquivo);
    return true;
}
