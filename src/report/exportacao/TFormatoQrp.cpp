/*
 * Builds the CRC-32 lookup table at compile time and folds bytes into the running value, one table
 * step per byte.
 */
#include "TFormatoQrp.h"

#include <array>

namespace TFormatoQrp {

namespace {

constexpr std::array<std::uint32_t, 256> kTabela = [] {
    std::array<std::uint32_t, 256> tabela{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        tabela[n] = c;
    }
    return tabela;
}();

} // namespace

// Each byte indexes the table by its XOR with the running value's low byte; the value then shifts
// right eight bits.
void TCrc32::Somar(const char* dados, qsizetype tamanho)
{
    for (qsizetype i = 0; i < tamanho; ++i)
        crc_ = kTabela[(crc_ ^ static_cast<std::uint8_t>(dados[i])) & 0xFFU] ^ (crc_ >> 8);
}

} // namespace TFormatoQrp
