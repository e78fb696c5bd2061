#pragma once

#include <QDate>
#include <QString>

// The date in words: "Quarta, 11 de Dezembro de 2019" with the weekday,
// "1 de Março de 2019" without.
QString DataPorExtenso(QDate data, bool comDiaDaSemana);
