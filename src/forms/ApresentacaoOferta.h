#pragma once

#include <QString>

struct TOfertaHistorico;

// How the price-history windows show an earlier offer's texts.

// As the items grid shows a price: "1.234,50", "0,4125".
QString PrecoDaOferta(double preco);
// "dd/mm/aaaa".
QString DataDaOferta(const TOfertaHistorico& oferta);
// The procurement's number and year: "12/2025".
QString LicitacaoDaOferta(const TOfertaHistorico& oferta);
// Where it was offered: "Prefeitura de X, 12/2025".
QString OrigemDaOferta(const TOfertaHistorico& oferta);
