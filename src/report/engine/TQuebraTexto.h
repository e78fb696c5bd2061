#pragma once

#include "TPagina.h"

#include <QString>
#include <QStringList>

#include <vector>

// Fitting text to a width, in millimetres, with the report font.
namespace TQuebraTexto {

// The lines of a memo: each paragraph starts a line, a carriage return
// inside it starts another and a line feed is dropped; a line wider than
// the width breaks at its last blank that fits, or inside a word longer
// than the width. Trailing blanks of a broken line are dropped. When
// asked, tells for each line how it goes on from the one before.
QStringList Quebrar(const QStringList& paragrafos, double largura, double pontos, bool negrito,
                    std::vector<TContinuacao>* continuacoes = nullptr);

// The size at which the text's widest word fits the width: the size given
// when every word fits, smaller otherwise, so that a word is never broken
// ("RES" / "MA") where only blanks should break a line.
double PontosQueCabem(QStringView texto, double largura, double pontos, bool negrito);

// The text when it fits the width; otherwise as much of its start as fits
// followed by "…", so a reader sees that something is missing.
QString Cortar(const QString& texto, double largura, double pontos, bool negrito);

} // namespace TQuebraTexto
