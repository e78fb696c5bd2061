#pragma once

#include <QStringView>

#include <cstdint>

// Widths of the report's one font family: Arial, whose widths Liberation
// Sans (on screen and printer) and the standard PDF Helvetica share. The
// widths are the Helvetica metrics the PDF library carries, so a layout
// measures the same on every machine, with or without a display.
// Characters Windows-1252 cannot hold measure as '?', which they print as.
namespace TMetricaFonte {

inline constexpr double kMmPorPonto = 25.4 / 72.0;

// Width of the text, in millimetres.
double Largura(QStringView texto, double pontos, bool negrito);
// Width of one character, in thousandths of the font size.
int LarguraMilesimos(QChar c, bool negrito);
// The widths of every UTF-16 code unit, in thousandths of the font size:
// for measuring character by character in a loop.
const std::uint16_t* TabelaMilesimos(bool negrito);
// Distance from a line's top to its baseline, and the height of a line of
// text, in millimetres.
double Ascendente(double pontos);
double AlturaLinha(double pontos);

} // namespace TMetricaFonte
