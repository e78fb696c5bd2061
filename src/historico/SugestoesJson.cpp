/*
 * Serialises suggestions into one indented JSON document. Each suggestion becomes one object,
 * built mostly from its latest offer. When an application result is given, it is added beside the
 * suggestions.
 */
#include "SugestoesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray SugestoesEmJson(const std::vector<TSugestaoHistorico>& sugestoes, const TAplicacaoSugestoes* aplicacao)
{
    QJsonArray lista;
    for (const TSugestaoHistorico& sugestao : sugestoes) {
        // The offer's fields come from the latest offer, while the count, score and price range
        // belong to the suggestion.
        const TOfertaHistorico& ultima = sugestao.ultima;
        // gravadaEm is written in ISO 8601 form, and the offer's own name goes under nomeOfertado,
        // apart from the suggestion's nome.
        lista.append(QJsonObject{
            {QStringLiteral("lote"), sugestao.lote},
            {QStringLiteral("item"), sugestao.item},
            {QStringLiteral("nome"), sugestao.nome},
            {QStringLiteral("tipo"), DescreverTipo(sugestao.tipo)},
            {QStringLiteral("pontuacao"), sugestao.pontuacao},
            {QStringLiteral("marca"), ultima.marca},
            {QStringLiteral("modelo"), ultima.modelo},
            {QStringLiteral("preco"), ultima.preco},
            {QStringLiteral("registroAnvisa"), ultima.registroAnvisa},
            {QStringLiteral("cnpjFabricante"), ultima.cnpjFabricante},
            {QStringLiteral("entidade"), ultima.entidade},
            {QStringLiteral("licitacao"), ultima.licitacao},
            {QStringLiteral("exercicio"), ultima.exercicio},
            {QStringLiteral("arquivo"), ultima.arquivo},
            {QStringLiteral("gravadaEm"), ultima.gravadaEm.toString(Qt::ISODate)},
            {QStringLiteral("nomeOfertado"), ultima.nome},
            {QStringLiteral("unidade"), ultima.unidade},
            {QStringLiteral("ofertas"), sugestao.ofertas},
            {QStringLiteral("menorPreco"), sugestao.menorPreco},
            {QStringLiteral("maiorPreco"), sugestao.maiorPreco},
        });
    }
    // The sugestoes array is always present, and it is empty when there are no suggestions.
    QJsonObject documento{{QStringLiteral("sugestoes"), lista}};
    // With a null aplicacao the document has no aplicacao key at all.
    if (aplicacao) {
        QJsonArray recusadas;
        for (const TRecusaSugestao& recusa : aplicacao->Recusadas())
            recusadas.append(QJsonObject{{QStringLiteral("lote"), recusa.lote},
                                         {QStringLiteral("item"), recusa.item},
                                         {QStringLiteral("motivo"), recusa.motivo}});
        // aplicadas is a count, and recusadas holds one object per refused offer with its lot,
        // item and reason.
        documento.insert(QStringLiteral("aplicacao"), QJsonObject{{QStringLiteral("aplicadas"), aplicacao->Aplicadas()},
                                                                  {QStringLiteral("recusadas"), recusadas}});
    }
    return QJsonDocument(documento).toJson(QJsonDocument::Indented);
}
