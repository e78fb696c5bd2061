#pragma once

#include <QString>

// An amount of money in words, as bid notices ask for the proposal's global
// value: "trinta e dois mil, seiscentos e cinquenta e um reais",
// "um real e um centavo", "um milhão de reais". The value is taken to the
// cent as it prints ("%.2f"). A negative value, one that is not a number or
// one of 10^36 reais or more raises the general error.
QString ValorPorExtenso(double valor);
