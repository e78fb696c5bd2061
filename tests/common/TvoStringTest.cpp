/*
 * Checks TvoString case by case: Windows-1252 conversion to and from bytes, editing through the
 * held QString, one-based indexing and searching, clamped Delete, Insert, Left, Right and
 * SubString, padding, trimming, case changes, capitalization of Portuguese names, and the digit
 * checks. Most tests build a table of cases and run each one on a newly built TvoString, so an
 * edit in one case cannot carry into the next. Show exists only to put case texts into gtest
 * failure messages.
 */
#include "TvoString.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The streams after EXPECT_EQ take std::string here, so each QString goes through toStdString,
// which gives UTF-8.
std::string Show(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(TvoStringTest, ConvertsWindows1252Bytes)
{
    // A QByteArray is read as Windows-1252, so each byte, 0x80 included, becomes one character
    // rather than part of a UTF-8 sequence.
    const TvoString fromBytes(QByteArray("Jo\xE3o \x80"));
    EXPECT_EQ(fromBytes.Text(), QStringLiteral("João €"));

    TvoString assigned;
    // A plain char pointer goes through the same code page as a QByteArray, as the next assignment
    // confirms.
    assigned = "a\xE7\xFA";
    EXPECT_EQ(assigned.Text(), QStringLiteral("açú"));
    assigned = QByteArray("\x93p\xE9\x94");
    EXPECT_EQ(assigned.Text(), QStringLiteral("“pé”"));

    // CString goes the other way: a character with no Windows-1252 byte, such as the last one
    // here, comes out as '?'.
    const QByteArray bytes = TvoString(QStringLiteral("Ação – 日")).CString();
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \x96 ?"));
    // QByteArray keeps a NUL just past size() in constData, so the bytes can go straight to a C
    // function that wants a terminated string.
    EXPECT_EQ(bytes.constData()[bytes.size()], '\0');
}

TEST(TvoStringTest, ConversionGivesTheHeldTextForEditing)
{
    TvoString value(QStringLiteral("abc"));
    // The conversion yields a reference to the stored QString, not a copy, so the append below
    // changes value itself.
    QString& text = value;
    text.append(u'd');
    EXPECT_EQ(value.Text(), QStringLiteral("abcd"));
    EXPECT_TRUE(value == QStringLiteral("abcd"));
    EXPECT_TRUE(value != QStringLiteral("ABCD"));
    EXPECT_EQ((value + QStringLiteral("e")).Text(), QStringLiteral("abcde"));
}

TEST(TvoStringTest, DeleteClampsItsArguments)
{
    struct Case {
        int index;
        int count;
        QString expected;
    };
    // Indexes are one-based: {2, 2} on "abcdef" removes b and c, giving "adef"; {4, 99} cuts the
    // count back to the end, giving "abc"; an index of 0 or past the end, or a count of 0 or less,
    // leaves the text as it was.
    const std::vector<Case> cases = {
        {2, 2, QStringLiteral("adef")},  {1, 1, QStringLiteral("bcdef")}, {4, 99, QStringLiteral("abc")},
        {6, 1, QStringLiteral("abcde")}, {0, 2, QStringLiteral("abcdef")}, {7, 1, QStringLiteral("abcdef")},
        {2, 0, QStringLiteral("abcdef")}, {2, -1, QStringLiteral("abcdef")},
    };
    for (const Case& c : cases) {
        TvoString value(QStringLiteral("abcdef"));
        value.Delete(c.index, c.count);
        EXPECT_EQ(value.Text(), c.expected) << c.index << "," << c.count;
    }
}

TEST(TvoStringTest, InsertClampsTheIndex)
{
    struct Case {
        int index;
        QString expected;
    };
    // Index 1 inserts before the first character and length + 1 (4 here) appends; larger indexes
    // also append, and 0 or negative ones insert at the front.
    const std::vector<Case> cases = {
        {1, QStringLiteral("XYabc")}, {2, QStringLiteral("aXYbc")}, {4, QStringLiteral("abcXY")},
        {9, QStringLiteral("abcXY")}, {0, QStringLiteral("XYabc")}, {-3, QStringLiteral("XYabc")},
    };
    for (const Case& c : cases) {
        TvoString value(QStringLiteral("abc"));
        value.Insert(QStringLiteral("XY"), c.index);
        EXPECT_EQ(value.Text(), c.expected) << c.index;
    }
}

TEST(TvoStringTest, ReplaceAndReplaceAll)
{
    struct Case {
        QString text;
        QString oldText;
        QString newText;
        QString afterReplace;
        QString afterReplaceAll;
    };
    // Matching is case-sensitive and an empty oldText changes nothing. Matches do not overlap: in
    // "xxx" the first "xx" becomes "y" and the lone "x" after it stays, giving "yx" for both
    // calls.
    const std::vector<Case> cases = {
        {"a|b|c", "|", "#124", "a#124b|c", "a#124b#124c"},
        {"a#124b#124c", "#124", "|", "a|b#124c", "a|b|c"},
        // Inserted text is never scanned again.
        {"aa", "a", "aa", "aaa", "aaaa"},
        {"xxx", "xx", "y", "yx", "yx"},
        {"AbAb", "ab", "-", "AbAb", "AbAb"},
        {"abc", "", "z", "abc", "abc"},
        {"", "a", "b", "", ""},
    };
    for (const Case& c : cases) {
        TvoString once(c.text);
        once.Replace(c.oldText, c.newText);
        EXPECT_EQ(once.Text(), c.afterReplace) << Show(c.text) << " " << Show(c.oldText);

        TvoString all(c.text);
        all.ReplaceAll(c.oldText, c.newText);
        EXPECT_EQ(all.Text(), c.afterReplaceAll) << Show(c.text) << " " << Show(c.oldText);
    }
}

TEST(TvoStringTest, EncheAndEncheExatoPad)
{
    struct Case {
        QString text;
        int size;
        int fill;
        char side;
        QString enche;
        QString encheExato;
    };
    // 'I' or 'i' pads at the start and 'F' or 'f' at the end; any other side letter adds no
    // padding. Enche never shortens the text. EncheExato cuts text longer than size to its first
    // size characters on either side, so "123" to 2 gives "12", and size 0 gives an empty text.
    const std::vector<Case> cases = {
        {"42", 5, '0', 'I', "00042", "00042"},
        {"42", 5, ' ', 'F', "42   ", "42   "},
        {"42", 4, '*', 'i', "**42", "**42"},
        {"42", 4, '*', 'f', "42**", "42**"},
        {"123", 2, '0', 'I', "123", "12"},
        {"123", 2, '0', 'F', "123", "12"},
        {"123", 3, '0', 'I', "123", "123"},
        {" 1 ", 2, '0', 'X', " 1 ", " 1"},
        {"42", 5, '0', 'X', "42", "42"},
        {"ab", 0, '0', 'I', "ab", ""},
        // Only the low byte counts, read as Windows-1252.
        {"a", 3, 0x1E9, 'F', "aéé", "aéé"},
        {"a", 2, 0x80, 'I', "€a", "€a"},
    };
    for (const Case& c : cases) {
        TvoString padded(c.text);
        padded.Enche(c.size, c.fill, c.side);
        EXPECT_EQ(padded.Text(), c.enche) << Show(c.text) << " " << c.size << c.side;

        TvoString exact(c.text);
        exact.EncheExato(c.size, c.fill, c.side);
        EXPECT_EQ(exact.Text(), c.encheExato) << Show(c.text) << " " << c.size << c.side;
    }
}

TEST(TvoStringTest, IndexingChecksThePosition)
{
    // Positions run from 1 to the length, so value[1] is the first character and constant[5] is
    // the last of "abcde".
    TvoString value(QStringLiteral("abcde"));
    value[1] = u'A';
    EXPECT_EQ(value.Text(), QStringLiteral("Abcde"));
    const TvoString& constant = value;
    EXPECT_EQ(constant[5], u'e');

    // Position 0 and length + 1 are the nearest positions outside the text; both the const and the
    // non-const operator must throw for them.
    for (int position : {0, 6, -1}) {
        EXPECT_THROW(value[position], ERangeError) << position;
        EXPECT_THROW(constant[position], ERangeError) << position;
    }
    try {
        value[7];
        FAIL() << "no error";
    } catch (const ERangeError& error) {
        // The message names the bad position and the valid range, 1 to the current length.
        EXPECT_EQ(error.Message(), QStringLiteral("Posição 7 fora do texto (1 a 5)."));
    }
    // An empty text has no valid position at all, so even 1 throws.
    EXPECT_THROW(TvoString()[1], ERangeError);
}

TEST(TvoStringTest, PosAndProcuraPartirDe)
{
    const TvoString banana(QStringLiteral("banana"));
    // Pos gives the one-based start of the first match: "an" starts at the second character of
    // "banana". It gives 0 when nothing matches, when the needle is empty, and when only the case
    // differs.
    EXPECT_EQ(banana.Pos(QStringLiteral("an")), 2);
    EXPECT_EQ(banana.Pos(QStringLiteral("x")), 0);
    EXPECT_EQ(banana.Pos(QString()), 0);
    EXPECT_EQ(banana.Pos(QStringLiteral("A")), 0);

    struct Case {
        QString text;
        int start;
        int expected;
    };
    // The start position itself is searched: in "banana" (b1 a2 n3 a4 n5 a6), "a" from 2 finds 2
    // and from 3 finds 4, "na" from 4 finds 5, and any start past 6 gives 0.
    const std::vector<Case> cases = {
        {"a", 1, 2}, {"a", 2, 2}, {"a", 3, 4}, {"a", 6, 6}, {"a", 7, 0}, {"a", 99, 0},
        {"na", 4, 5}, {"ban", 2, 0}, {"x", 1, 0}, {"", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(banana.ProcuraPartirDe(c.text, c.start), c.expected) << Show(c.text) << " from " << c.start;
    }
}

TEST(TvoStringTest, LeftRightAndSubStringClamp)
{
    const TvoString text(QStringLiteral("abcdef"));
    struct Case {
        QString actual;
        QString expected;
    };
    // Left and Right clamp the count to 0 through the length. SubString takes a one-based index
    // and a count and stops at the end, so (5, 9) gives "ef", and an index past the length gives
    // an empty text.
    const std::vector<Case> cases = {
        {text.Left(2), "ab"},         {text.Left(0), ""},           {text.Left(-1), ""},
        {text.Left(9), "abcdef"},     {text.Right(2), "ef"},        {text.Right(0), ""},
        {text.Right(9), "abcdef"},    {TvoString("ab").Right(3), "ab"},
        {text.SubString(2, 3), "bcd"}, {text.SubString(5, 9), "ef"}, {text.SubString(6, 1), "f"},
        {text.SubString(7, 1), ""},   {text.SubString(2, 0), ""},
        // An index below 1 counts as 1 without shortening the count.
        {text.SubString(0, 2), "ab"}, {text.SubString(-5, 3), "abc"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(TvoStringTest, TrimRemovesSpacesAndControlsOnly)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Trim drops characters up to 0x20 from both ends only, so tabs, CR, LF and control bytes such
    // as 0x01 and 0x1F go, while inner spaces stay.
    const std::vector<Case> cases = {
        {"  a b  ", "a b"},
        {"\t\r\n a \x01\x1F", "a"},
        {"   ", ""},
        {"", ""},
        // No-break space (0xA0) is above 0x20 and stays.
        {QString(QChar(0xA0)) + "a", QString(QChar(0xA0)) + "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TvoString(c.text).Trim().Text(), c.expected) << Show(c.text);
    }
}

TEST(TvoStringTest, CaseConversionCoversAccentedLetters)
{
    const TvoString text(QStringLiteral("Ação Índio ÇÉ"));
    EXPECT_EQ(text.LowerCase().Text(), QStringLiteral("ação índio çé"));
    EXPECT_EQ(text.UpperCase().Text(), QStringLiteral("AÇÃO ÍNDIO ÇÉ"));
    // LowerCase and UpperCase return new values; the text they were called on is left as it was.
    EXPECT_EQ(text.Text(), QStringLiteral("Ação Índio ÇÉ"));
}

TEST(TvoStringTest, CapitalizeWritesPortugueseNames)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Words are split only at spaces, so the hyphen and the tab here join their neighbours into
    // one word, and runs of spaces are kept as they are. A particle such as da, de, do, e, o, ao
    // or para stays lowercase between two words but is capitalized at the start or at the end of
    // the text.
    const std::vector<Case> cases = {
        {"MARIA DA SILVA E SOUZA", "Maria da Silva e Souza"},
        {"josé de alencar", "José de Alencar"},
        {"da silva", "Da Silva"},
        {"ângela", "ângela"},
        {"ÁLVARO", "álvaro"},
        {"joão para o rio", "João para o Rio"},
        {"casa do povo ao lado", "Casa do Povo ao Lado"},
        {"maria da", "Maria Da"},
        // The second particle shares its space with the first.
        {"ana da da silva", "Ana da Da Silva"},
        {"(ltda) x", "(ltda) x"},
        {"são-paulo\tsp", "São-paulo\tsp"},
        {"  dois  espaços ", "  Dois  Espaços "},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TvoString(c.text).Capitalize().Text(), c.expected) << Show(c.text);
    }
}

TEST(TvoStringTest, eInteiroAndeNumero)
{
    struct Case {
        QString text;
        bool inteiro;
        bool numero;
    };
    // eInteiro accepts only digits and '-', with '-' only as the first or the last character:
    // "-1-" and "--" pass, but "1-2" and "1--" fail. eNumero also accepts '.' anywhere and any
    // number of times. An empty text passes both checks.
    const std::vector<Case> cases = {
        {"123", true, true},   {"-5", true, true},    {"5-", true, true},   {"", true, true},
        {"-", true, true},     {"--", true, true},    {"12.5", false, true}, {"1.2.3", false, true},
        {".", false, true},    {"1-2", false, false}, {"1,5", false, false}, {"12a", false, false},
        {" 1", false, false},  {"-1-", true, true},   {"-1.-", false, true}, {"1--", false, false},
    };
    for (const Case& c : cases) {
        const TvoString value(c.text);
        EXPECT_EQ(value.eInteiro(), c.inteiro) << Show(c.text);
        EXPECT_EQ(value.eNumero(), c.numero) << Show(c.text);
    }
    // 'I' picks the integer check, so "1.5" fails; 'x' picks the number check, which accepts it.
    EXPECT_FALSE(TvoString("1.5").eInteiroOuNumero('I'));
    EXPECT_TRUE(TvoString("1.5").eInteiroOuNumero('x'));
}
