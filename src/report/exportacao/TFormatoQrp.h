#pragma once

#include <QByteArray>

#include <cstdint>

// The saved report (extension QRP): our own binary file, little-endian.
//
//   magic "PROPOSTA-QRP", u16 version (2; version 1 files are read too)
//   the sheet: text title, f32 width, f32 height (mm), i64 creation time
//     (milliseconds since 1970, UTC)
//   per page: u8 'P', i32 number, u32 item count, the items
//   u8 'F', u32 page count, u32 CRC-32 of every byte before it
//
// An item: u8 kind, u8 alignment, u8 bold, u8 continuation of a wrapped
// text (from version 2 on), f32 points, x, y, width, height, text width,
// line width (mm), u32 colour, u32 background, text. A text is a u32 byte
// count and its UTF-8 bytes.
namespace TFormatoQrp {

inline constexpr char kAssinatura[] = "PROPOSTA-QRP";
inline constexpr std::uint16_t kVersao = 2;
// The first version whose items tell a wrapped text's continuation.
inline constexpr std::uint16_t kVersaoContinuacao = 2;
inline constexpr char kPagina = 'P';
inline constexpr char kFim = 'F';
// The fewest bytes an item of the version takes: with an empty text.
constexpr std::uint32_t MenorItem(std::uint16_t versao)
{
    return (versao >= kVersaoContinuacao ? 4 : 3) + 7 * 4 + 2 * 4 + 4;
}

// What a saved report may hold. Only the proposal report's pages are ever
// saved, so a file past what that report makes is damaged or made to cost
// an export hours or gigabytes, and is refused.
//
// The sheet: the report prints on A4 landscape; A0, the largest sheet of
// the ISO series, in either orientation, leaves room for any paper.
inline constexpr float kMaiorLadoDaFolha = 1189;  // mm
inline constexpr float kMenorLadoDaFolha = 841;   // mm
// Fonts: the report's are 6 to 12 points; the PDF library takes none above
// 600 (HPDF_MAX_FONTSIZE).
inline constexpr float kMaiorFonte = 600;
// Every page carries the report's page header and footer, 29 items even
// where their fields are empty: a page with fewer is not the report's, and
// would still cost each format a file, a sheet or a page break.
inline constexpr std::uint32_t kMenorPagina = 29;
// An A4 page of the report has room below its header for some 36 detail
// lines of 3.7 mm, 8 items each: under 500 items (the fullest measured,
// of one-line items, has 172). An A0 sheet has 16 times its room.
inline constexpr std::uint32_t kMaiorPagina = 8000;
// The largest bid (1,000,000 items) prints about 106,000 pages (10,578 for
// 100,000 items); items whose descriptions wrap over more lines take more.
inline constexpr std::uint32_t kMaisPaginas = 250000;
// What float rounding may add to a measure at the sheet's edge.
inline constexpr float kFolga = 0.01F;  // mm

// Running CRC-32 (the one of zip and PNG).
class TCrc32 {
public:
    void Somar(const char* dados, qsizetype tamanho);
    std::uint32_t Valor() const { return ~crc_; }

private:
    std::uint32_t crc_ = 0xFFFFFFFFU;
};

} // namespace TFormatoQrp
