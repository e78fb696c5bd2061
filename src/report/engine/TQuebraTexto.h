#pragma once

#include <QString>
#include <QStringList>

// Fitting text to a width, in millimetres, with the report font.
namespace TQuebraTexto {

// The lines of a memo: each paragraph starts a line, a carriage return
// inside it starts another and a line feed is dropped; a line wider than
// the width breaks at its last blank that fits, or inside a word longer
// than the width. Trailing blanks of a broken line are dropped.
QStringList Quebrar(const QStringList& paragrafos, double largura, double pontos, bool negrito);

// The text's start, as much of it as fits the width.
QString Cortar(const QString& texto, double largura, double pontos, bool negrito);

} // namespace TQuebraTexto
