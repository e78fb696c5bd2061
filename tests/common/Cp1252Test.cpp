/*
 * Checks the Cp1252 codec. Decoding turns each of the 256 bytes into one UTF-16 unit, and encoding
 * reverses that, writing '?' for anything else. FirstUnencodable, CanEncode and SameText must
 * agree with this mapping. The table cases pin the code page's own characters, such as 0x80 as the
 * euro sign, and show that the unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D decode to the C1
 * control with the same number.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds the byte values 0 to 255 in order, so byte i sits at index i.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace

TEST(Cp1252Test, EveryByteDecodesToOneCharacterAndEncodesBack)
{
    const QByteArray bytes = AllBytes();
    const QString text = Cp1252::Decode(bytes);

    ASSERT_EQ(text.size(), 256);
    // Encoding the decoded text gives back every byte, so the mapping is one-to-one over the whole
    // code page.
    EXPECT_EQ(Cp1252::Encode(text), bytes);
    // Decoded in bulk as one byte at a time.
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(text.at(byte), Cp1252::Decode(bytes.mid(byte, 1)).at(0)) << byte;
    }
    EXPECT_EQ(Cp1252::FirstUnencodable(text), -1);
    EXPECT_TRUE(Cp1252::SameText(bytes, text));
    for (int byte = 0; byte < 256; ++byte) {
        // Each position gets a character other than the one its byte decodes to: U+20AC everywhere
        // except at 0x80, which already decodes to the euro sign, so U+0080 is used there.
        QString other = text;
        other[byte] = byte == 0x80 ? QChar(0x0080) : QChar(0x20AC);
        EXPECT_FALSE(Cp1252::SameText(bytes, other)) << byte;
    }
    // A difference in length alone makes SameText false.
    EXPECT_FALSE(Cp1252::SameText(bytes, text.chopped(1)));
}

TEST(Cp1252Test, DecodesTheCodePageCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    const std::vector<Case> cases = {
        {0x00, 0x0000}, {0x41, u'A'},    {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D},  {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C},
        {0x96, 0x2013}, {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC7, u'Ç'},
        {0xE3, u'ã'},   {0xE9, u'é'},    {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        const char byte = static_cast<char>(c.byte);
        const QString text = Cp1252::Decode(QByteArrayView(&byte, 1));
        ASSERT_EQ(text.size(), 1) << int(c.byte);
        EXPECT_EQ(text.at(0).unicode(), c.expected) << "byte " << int(c.byte);
    }
}

TEST(Cp1252Test, AppendDecodedKeepsTheTextAndMixesAsciiWithOtherBytes)
{
    // A non-ASCII byte at every offset of a run longer than the fast path's word.
    for (int at = 0; at < 20; ++at) {
        // The two non-ASCII bytes sit at mirrored offsets, at and 19 - at; since 19 is odd these
        // never coincide, so both bytes appear in every run.
        QByteArray bytes(20, 'x');
        bytes[at] = '\x80';
        bytes[19 - at] = '\xE9';
        QString expected = QStringLiteral("pré-") + QString(20, u'x');
        expected[4 + at] = QChar(0x20AC);
        expected[4 + 19 - at] = u'é';

        // AppendDecoded adds to existing text, so the prefix, which holds a non-ASCII character of
        // its own, must come through unchanged.
        QString text = QStringLiteral("pré-");
        Cp1252::AppendDecoded(text, bytes);
        EXPECT_EQ(text, expected) << "offset " << at;
    }
}

TEST(Cp1252Test, EncodesWhatTheCodePageHoldsAndQuestionMarksTheRest)
{
    struct Case {
        QString text;
        QByteArray expected;
        qsizetype firstUnencodable;
    };
    // Each unencodable character becomes one '?', and a surrogate pair counts as one character, so
    // the emoji gives a single '?'. FirstUnencodable gives the index of the first such unit, or -1
    // when everything fits; a lone surrogate cannot be encoded.
    const std::vector<Case> cases = {
        {QString(), QByteArray(), -1},
        {QStringLiteral("Ação nº 5 – “já”"), QByteArray("A\xE7\xE3o n\xBA 5 \x96 \x93j\xE1\x94"), -1},
        {QStringLiteral("€ Œ Ÿ"), QByteArray("\x80 \x8C \x9F"), -1},
        // U+0080 is a C1 control whose byte belongs to the euro sign.
        {QString(QChar(0x0080)), QByteArray("?"), 0},
        {QStringLiteral("ab日c"), QByteArray("ab?c"), 2},
        {QStringLiteral("x😀y"), QByteArray("x?y"), 1},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QByteArray("x?y"), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252::Encode(c.text), c.expected) << c.text.toStdString();
        EXPECT_EQ(Cp1252::FirstUnencodable(c.text), c.firstUnencodable) << c.text.toStdString();
    }
}

TEST(Cp1252Test, CanEncodeMatchesTheCodePage)
{
    struct Case {
        char16_t unit;
        bool expected;
    };
    // 0x0081 can be encoded because byte 0x81 decodes to it, but 0x0080 and 0x0082 cannot, because
    // their bytes decode to other characters. Units above U+00FF that are not in the table, and
    // surrogates, are refused.
    const std::vector<Case> cases = {
        {u'a', true},   {0x0000, true},  {0x20AC, true}, {0x0081, true},  {0x0080, false},
        {0x0082, false}, {0x00A0, true}, {0x00FF, true}, {0x0100, false}, {0xD83D, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252::CanEncode(QChar(c.unit)), c.expected) << std::hex << int(c.unit);
    }
}
