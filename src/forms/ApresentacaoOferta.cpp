/*
 * Builds the texts that the price-history windows show for an earlier offer, from the offer's
 * fields with fixed formats.
 */
#include "ApresentacaoOferta.h"

#include "Conversions.h"
#include "TOfertaHistorico.h"

QString PrecoDaOferta(double preco)
{
    return FormatFloat(QStringLiteral("#,###,##0.00##"), preco);
}

QString DataDaOferta(const TOfertaHistorico& oferta)
{
    // The stored moment is turned to local time before its day is taken.
    return oferta.gravadaEm.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QString LicitacaoDaOferta(const TOfertaHistorico& oferta)
{
    return QStringLiteral("%1/%2").arg(oferta.licitacao).arg(oferta.exercicio);
}

QString OrigemDaOferta(const TOfertaHistorico& oferta)
{
    return QStringLiteral("%1, %2").arg(oferta.entidade, LicitacaoDaOferta(oferta));
}
