/*
 * Reads an offer and its proposal out of a query row whose first columns are those of
 * kColunasDaOferta, taken by position. The column string and the index of each value must
 * therefore change together.
 */
#include "OfertaDaConsulta.h"

#include <QSqlQuery>

const QString kColunasDaOferta = QStringLiteral(
    "p.entidade, p.licitacao, p.exercicio, p.tipo, p.arquivo, o.gravada_em, o.lote, o.item, o.codigo, o.nome, "
    "o.descricao, o.unidade, o.quantidade, o.marca, o.modelo, o.preco, o.registro_anvisa, o.cnpj_fabricante");

TOfertaHistorico OfertaDaConsulta(const QSqlQuery& consulta)
{
    TOfertaHistorico oferta;
    // Index 0 is p.entidade, and the indices follow the column list one for one up to 17 for
    // o.cnpj_fabricante.
    oferta.entidade = consulta.value(0).toString();
    oferta.licitacao = consulta.value(1).toInt();
    oferta.exercicio = consulta.value(2).toInt();
    oferta.tipo = consulta.value(3).toString();
    oferta.arquivo = consulta.value(4).toString();
    // gravada_em holds milliseconds since the epoch and is read back as UTC.
    oferta.gravadaEm = QDateTime::fromMSecsSinceEpoch(consulta.value(5).toLongLong(), Qt::UTC);
    oferta.lote = consulta.value(6).toInt();
    oferta.item = consulta.value(7).toInt();
    oferta.codigo = consulta.value(8).toString();
    oferta.nome = consulta.value(9).toString();
    oferta.descricao = consulta.value(10).toString();
    oferta.unidade = consulta.value(11).toString();
    oferta.quantidade = consulta.value(12).toDouble();
    oferta.marca = consulta.value(13).toString();
    oferta.modelo = consulta.value(14).toString();
    oferta.preco = consulta.value(15).toDouble();
    oferta.registroAnvisa = consulta.value(16).toString();
    oferta.cnpjFabricante = consulta.value(17).toString();
    return oferta;
}
