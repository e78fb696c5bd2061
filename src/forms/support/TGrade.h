#pragma once

#include <QList>
#include <QString>

#include <vector>

class QFontMetrics;
class QTableView;
class QWidget;

// How every grid shows its cells: one line per row, a text cut at its end
// with the whole of it in the tooltip, a number never cut (too wide for its
// column, it shows as "###" until the column is widened), headers broken at
// their blanks rather than clipped.
void PrepararGrade(QTableView& grade);

// A grid in which the user types: Tab and Shift+Tab go from one editable
// cell to the next (to the next row after the last one) and leave the grid
// at its ends; Ctrl+Tab and Ctrl+Shift+Tab leave it at once, also from an
// open cell editor, which keeps its text.
QTableView* CriarGradeDeEdicao(QWidget* parent);

// A number as a cell of this width shows it: whole, or "###".
QString NumeroNaCelula(const QString& numero, const QFontMetrics& fonte, int largura);

// A column that gives up width when the grid is short of it, down to its
// minimum.
struct TColunaEncolhivel {
    int coluna;
    int larguraMinima;
};

// The column takes the width the others leave, never less than its minimum.
// When that does not fit, the columns in `encolhiveis` give up width in that
// order, each down to its own minimum, so that the columns after them stay
// in sight; below all the minimums the grid scrolls sideways.
void EsticarColuna(QTableView& grade, int coluna, int larguraMinima, std::vector<TColunaEncolhivel> encolhiveis = {});

// The widths of the grid's columns as the user left them: a column narrowed
// to make room counts with the width it has when there is room.
QList<int> LargurasDasColunas(const QTableView& grade);
// Gives the columns those widths; a list that does not fit the grid's
// columns, or a width that no column could have, changes nothing.
void DefinirLargurasDasColunas(QTableView& grade, const QList<int>& larguras);
