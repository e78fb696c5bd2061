/*
 * Checks that TrimBrancos and TvoString::Trim cut the same characters from both ends: every code
 * unit up to and including space (controls, tab, CR, LF) is removed, while the no-break space
 * U+00A0 and DEL 0x7F stay.
 */
#include "Brancos.h"
#include "TvoString.h"

#include <QString>

#include <gtest/gtest.h>

TEST(BrancosTest, RemovesEveryCharacterUpToSpaceAndKeepsTheNoBreakSpace)
{
    struct Case {
        const char16_t* text;
        const char16_t* trimmed;
    };
    const Case cases[] = {
        {u"", u""},
        {u" \t\r\n", u""},
        {u"\x01\x1F", u""},
        {u"\x01 a b \x1F", u"a b"},
        {u"\u00A0", u"\u00A0"},
        {u" \u00A0x\u00A0 ", u"\u00A0x\u00A0"},
        {u"\x7F", u"\x7F"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        EXPECT_EQ(TrimBrancos(text).toString(), QString::fromUtf16(c.trimmed));
        EXPECT_EQ(TvoString(text).Trim().Text(), QString::fromUtf16(c.trimmed));
    }
}
