#pragma once

#include <QString>

class QFontMetrics;
class QTableView;

// How every grid shows its cells: one line per row, a text cut at its end
// with the whole of it in the tooltip, a number never cut (too wide for its
// column, it shows as "###" until the column is widened), headers broken at
// their blanks rather than clipped.
void PrepararGrade(QTableView& grade);

// A number as a cell of this width shows it: whole, or "###".
QString NumeroNaCelula(const QString& numero, const QFontMetrics& fonte, int largura);

// The column takes the width the others leave, never less than its minimum:
// below that the grid scrolls sideways.
void EsticarColuna(QTableView& grade, int coluna, int larguraMinima);
