/*
 * Builds two width tables on first use, covering every UTF-16 code unit, from the PDF library's
 * Helvetica and Helvetica-Bold metrics, and measures text by summing their entries. Each
 * Windows-1252 byte's width goes to the code unit that byte decodes to. Heights come from fixed
 * fractions, converted from points to millimetres.
 */
#include "TMetricaFonte.h"

#include "Cp1252.h"

#include <hpdf.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

// Arial's ascent and descent as fractions of the font size (the height a
// line of text takes on Windows too).
constexpr double kAscendente = 0.905;
constexpr double kDescendente = 0.212;

// One width per UTF-16 code unit, so measuring never converts the text.
using TabelaLarguras = std::array<std::uint16_t, 0x10000>;

struct Larguras {
    TabelaLarguras regular{};
    TabelaLarguras negrito{};
};

void Preencher(TabelaLarguras& tabela, HPDF_Font fonte)
{
    std::array<std::uint16_t, 256> porByte{};
    for (int byte = 0; byte < 256; ++byte) {
        const HPDF_BYTE texto[] = {static_cast<HPDF_BYTE>(byte)};
        porByte[static_cast<size_t>(byte)] = static_cast<std::uint16_t>(HPDF_Font_TextWidth(fonte, texto, 1).width);
    }
    // Filling with '?' first means any code unit that no byte decodes to measures as the '?' the
    // PDF prints in its place.
    tabela.fill(porByte['?']);
    for (int byte = 0; byte < 256; ++byte) {
        const char bruto = static_cast<char>(byte);
        const QChar c = Cp1252::Decode(QByteArrayView(&bruto, 1)).at(0);
        tabela[c.unicode()] = porByte[static_cast<size_t>(byte)];
    }
}

const Larguras& Tabelas()
{
    static const std::unique_ptr<Larguras> larguras = [] {
        auto novas = std::make_unique<Larguras>();
        // This document only supplies the two fonts, and it is freed once both tables are filled.
        HPDF_Doc documento = HPDF_New(nullptr, nullptr);
        Preencher(novas->regular, HPDF_GetFont(documento, "Helvetica", "WinAnsiEncoding"));
        Preencher(novas->negrito, HPDF_GetFont(documento, "Helvetica-Bold", "WinAnsiEncoding"));
        HPDF_Free(documento);
        return novas;
    }();
    return *larguras;
}

} // namespace

namespace TMetricaFonte {

int LarguraMilesimos(QChar c, bool negrito)
{
    return TabelaMilesimos(negrito)[c.unicode()];
}

const std::uint16_t* TabelaMilesimos(bool negrito)
{
    const Larguras& tabelas = Tabelas();
    return (negrito ? tabelas.negrito : tabelas.regular).data();
}

double Largura(QStringView texto, double pontos, bool negrito)
{
    const Larguras& tabelas = Tabelas();
    const TabelaLarguras& tabela = negrito ? tabelas.negrito : tabelas.regular;
    long milesimos = 0;
    for (const QChar c : texto)
        milesimos += tabela[c.unicode()];
    // Example: "AB" in regular at 10 points sums 667 + 667 = 1334 thousandths, so 1334 × 10 × 25.4
    // / 72 / 1000 ≈ 4.71 mm.
    return static_cast<double>(milesimos) * pontos * kMmPorPonto / 1000.0;
}

double Ascendente(double pontos)
{
    return kAscendente * pontos * kMmPorPonto;
}

double AlturaLinha(double pontos)
{
    // At 10 points a line is 1.117 × 10 × 0.3528 ≈ 3.94 mm tall.
    return (kAscendente + kDescendente) * pontos * kMmPorPonto;
}

} // namespace TMetricaFonte
