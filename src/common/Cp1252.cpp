#include "Cp1252.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Bytes 0x80-0x9F, the only ones where the code page differs from Latin-1.
// The five it leaves undefined keep their own number.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char Unencodable = '?';

// The byte for a character, or -1 when the code page has none.
int EncodeUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return unit;
    }
    const auto* found = std::find(HighControls.begin(), HighControls.end(), unit);
    if (found == HighControls.end()) {
        return -1;
    }
    return 0x80 + static_cast<int>(found - HighControls.begin());
}

constexpr std::uint64_t HighBits = 0x8080808080808080u;
constexpr qsizetype WordSize = sizeof(std::uint64_t);

// True when one of the eight bytes lies in 0x80-0x9F: bit 7 set, bits 6 and 5
// clear. Shifting moves bits 6 and 5 of each byte onto its bit 7.
bool HasHighControl(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & ~(word << 1) & ~(word << 2) & HighBits) != 0;
}

void PatchHighControls(QChar* out, const unsigned char* in, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (in[i] >= 0x80 && in[i] < 0xA0) {
            out[i] = QChar(HighControls[in[i] - 0x80]);
        }
    }
}

} // namespace

namespace Cp1252 {

QString Decode(QByteArrayView bytes)
{
    QString text;
    AppendDecoded(text, bytes);
    return text;
}

void AppendDecoded(QString& text, QByteArrayView bytes)
{
    const qsizetype start = text.size();
    // Latin-1 agrees with the code page everywhere but 0x80-0x9F, and Qt
    // widens it with SIMD; only words holding such a byte are patched after.
    text.append(QLatin1StringView(bytes.data(), bytes.size()));
    QChar* out = text.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype count = bytes.size();

    qsizetype i = 0;
    for (; count - i >= WordSize; i += WordSize) {
        if (HasHighControl(in + i)) {
            PatchHighControls(out + i, in + i, WordSize);
        }
    }
    PatchHighControls(out + i, in + i, count - i);
}

QByteArray Encode(QStringView text)
{
    QByteArray bytes;
    AppendEncoded(bytes, text);
    return bytes;
}

void AppendEncoded(QByteArray& bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    const QChar* in = text.data();
    const qsizetype count = text.size();

    qsizetype written = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = in[i].unicode();
        if (unit < 0x80) {
            out[written++] = static_cast<char>(unit);
            continue;
        }
        const int byte = EncodeUnit(unit);
        out[written++] = byte < 0 ? Unencodable : static_cast<char>(byte);
        // A character outside the BMP is one character, so one '?'.
        if (in[i].isHighSurrogate() && i + 1 < count && in[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    bytes.truncate(start + written);
}

bool SameText(QByteArrayView bytes, QStringView text)
{
    if (bytes.size() != text.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char16_t decoded = byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
        if (decoded != text[i].unicode())
            return false;
    }
    return true;
}

bool CanEncode(QChar c)
{
    return EncodeUnit(c.unicode()) >= 0;
}

int ByteOf(QChar c)
{
    return EncodeUnit(c.unicode());
}

qsizetype EncodedLength(QStringView text)
{
    qsizetype pares = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            ++pares;
            ++i;
        }
    return text.size() - pares;
}

qsizetype FirstUnencodable(QStringView text)
{
    const auto found = std::find_if(text.begin(), text.end(), [](QChar c) { return !CanEncode(c); });
    return found == text.end() ? -1 : found - text.begin();
}

void CheckEncodable(QStringView text, const QString& label)
{
    const qsizetype bad = FirstUnencodable(text);
    if (bad < 0)
        return;
    const qsizetype length = text.at(bad).isHighSurrogate() && bad + 1 < text.size() ? 2 : 1;
    throw Exception(QStringLiteral("O caractere \"%1\" não pode ser usado em \"%2\".")
                        .arg(text.mid(bad, length).toString(), label));
}

} // namespace Cp1252
