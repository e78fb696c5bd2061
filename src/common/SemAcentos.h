#pragma once

#include <QString>

// The text as searches compare it: letter case folded and accents dropped
// ("São Paulo" and "sao paulo" are the same).
QString SemAcentos(const QString& texto);
