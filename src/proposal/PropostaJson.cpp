/*
 * Turns the proposal into one indented JSON document. PropostaEmJson hands each table to
 * TabelaJson, which reads every row by position and every field of it, and ValorJson picks the
 * JSON type from the field's declared type. The products table is read while a TProdutosSemFiltro
 * built on the proposal is in scope, and that object is gone before the supplier tables are read.
 */
#include "PropostaJson.h"

#include "Conversions.h"
#include "TProposta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue ValorJson(const TField& campo, const QVariant& valor)
{
    // A null field is written as JSON null before its type is looked at, so an empty integer never
    // turns into 0.
    if (!valor.isValid())
        return QJsonValue::Null;
    switch (campo.DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        return valor.toInt();
    case TFieldType::ftFloat:
        return valor.toDouble();
    case TFieldType::ftBoolean:
        return valor.toBool();
    case TFieldType::ftDate:
        return DateToStr(valor.toDate());
    case TFieldType::ftDateTime:
        return DateTimeToStr(valor.toDateTime());
    // Any other type, text fields included, is written as its string.
    default:
        return valor.toString();
    }
}

QJsonArray TabelaJson(TDataSet& tabela)
{
    QJsonArray linhas;
    // Each row becomes one object keyed by field name, so a table with no rows gives an empty
    // array, not null.
    for (int posicao = 0; posicao < tabela.RecordCount(); ++posicao) {
        QJsonObject linha;
        for (int i = 0; i < tabela.FieldCount(); ++i) {
            const TField& campo = tabela.Fields(i);
            linha.insert(campo.FieldName(), ValorJson(campo, tabela.ValueAt(posicao, campo)));
        }
        linhas.append(linha);
    }
    return linhas;
}

} // namespace

QByteArray PropostaEmJson(TProposta& proposta)
{
    QJsonObject documento;
    documento.insert(QStringLiteral("mdHeader"), TabelaJson(proposta.mdHeader));
    documento.insert(QStringLiteral("mdLotes"), TabelaJson(proposta.mdLotes));
    {
        const TProdutosSemFiltro todos(proposta);
        documento.insert(QStringLiteral("mdProdutos"), TabelaJson(proposta.mdProdutos));
    }
    documento.insert(QStringLiteral("mdFornecedor"), TabelaJson(proposta.fornecedor.mdFornecedor));
    documento.insert(QStringLiteral("mdQuadroSocietario"), TabelaJson(proposta.fornecedor.mdQuadroSocietario));
    documento.insert(QStringLiteral("exigeQuadroSocietario"), proposta.exigeQuadroSocietario);
    documento.insert(QStringLiteral("previewSalvarComo"), proposta.previewSalvarComo);
    return QJsonDocument(documento).toJson(QJsonDocument::Indented);
}
