#pragma once

#include <QString>

// A product name as the history compares it: accents and letter case folded,
// punctuation made blanks, blanks at the ends dropped and runs of blanks
// inside made one space ("  Álcool   GEL, líquido " and "alcool gel liquido" are
// the same name).
QString NomeDobrado(const QString& nome);
