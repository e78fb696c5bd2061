/*
 * Tests three helpers over an in-memory TDataSet and the edit mask. CampoVazio treats null and
 * whitespace-only text as empty, treats a stored zero as filled, and throws EAssertionFailed on a
 * null pointer. AdicionarCodigoNome appends a posted code/name row. TEditMask is checked for
 * formatting, stripping, completeness, Holds and what each position accepts. Each table test adds
 * its fields, then calls Open, then Append before it writes any value.
 */
#include "DataSet.h"
#include "EditMask.h"
#include "Errors.h"
#include "FieldHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(CampoVazio, BlankTextAndNullAreEmptyZeroIsNot)
{
    TDataSet table(QStringLiteral("mdTeste"));
    TField& text = table.AddField(QStringLiteral("NOME"), TFieldType::ftWideString, 40);
    TField& memo = table.AddField(QStringLiteral("OBS"), TFieldType::ftMemo);
    TField& number = table.AddField(QStringLiteral("NUMERO"), TFieldType::ftInteger);
    TField& date = table.AddField(QStringLiteral("DATA"), TFieldType::ftDate);
    table.Open();
    // Nothing assigns the date field after Append, so it stays null, and the last check reads that
    // null as empty.
    table.Append();

    EXPECT_TRUE(CampoVazio(&text));
    text.SetAsString(QStringLiteral("   "));
    EXPECT_TRUE(CampoVazio(&text));
    memo.SetAsString(QStringLiteral("\r\n\t"));
    EXPECT_TRUE(CampoVazio(&memo));
    text.SetAsString(QStringLiteral(" a "));
    EXPECT_FALSE(CampoVazio(&text));
    // A zero is a value, not a blank, so a numeric field counts as empty only while it is null.
    number.SetAsInteger(0);
    EXPECT_FALSE(CampoVazio(&number));
    EXPECT_TRUE(CampoVazio(&date));

    // FAIL catches a call that returns without throwing; the message is compared word for word.
    try {
        CampoVazio(nullptr);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O field não deveria estar nulo."));
    }
}

TEST(AdicionarCodigoNome, AppendsAPostedRowAndNeedsBothFields)
{
    TDataSet lookup(QStringLiteral("memCargo"));
    lookup.AddField(QStringLiteral("CODIGO"), TFieldType::ftWideString, 10);
    lookup.AddField(QStringLiteral("NOME"), TFieldType::ftWideString, 60);
    lookup.Open();
    AdicionarCodigoNome(lookup, QStringLiteral("1"), QStringLiteral("Sócio"));
    AdicionarCodigoNome(lookup, QStringLiteral("2"), QStringLiteral("Diretor"));
    // Each call posts its row, so the table ends in browse state, not insert.
    EXPECT_EQ(lookup.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(lookup.RecordCount(), 2);
    lookup.First();
    EXPECT_EQ(lookup.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Sócio"));

    // This table lacks NOME, and the helper reports that through EDatabaseError.
    TDataSet withoutName(QStringLiteral("memErrada"));
    withoutName.AddField(QStringLiteral("CODIGO"), TFieldType::ftWideString, 10);
    withoutName.Open();
    EXPECT_THROW(AdicionarCodigoNome(withoutName, QStringLiteral("1"), QStringLiteral("x")), EDatabaseError);
}

TEST(EditMask, FormatsStripsAndChecksTheMasksInUse)
{
    struct Case {
        QString mask;
        QString stored;
        QString shown;
        bool complete;
    };
    // The middle part of a mask decides what is stored: with 0 the stored text holds only the
    // typed characters, with 1 it keeps the literals, as the date keeps its slashes. The optional
    // 9 positions let "0123" be complete and shown as "012.3  .   -  ", while the required 0
    // positions make "8001" incomplete.
    const std::vector<Case> cases = {
        {QStringLiteral("99.999.999/9999-99;0; "), QStringLiteral("11222333000181"), QStringLiteral("11.222.333/0001-81"), true},
        {QStringLiteral("999.999.999-99;0; "), QStringLiteral("01234567890"), QStringLiteral("012.345.678-90"), true},
        {QStringLiteral("999.999.999-99;0; "), QStringLiteral("0123"), QStringLiteral("012.3  .   -  "), true},
        {QStringLiteral("00000-000;0; "), QStringLiteral("80010000"), QStringLiteral("80010-000"), true},
        {QStringLiteral("00000-000;0; "), QStringLiteral("8001"), QStringLiteral("8001 -   "), false},
        {QStringLiteral("99/99/9999;1; "), QStringLiteral("05/03/2019"), QStringLiteral("05/03/2019"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString() + " " + c.stored.toStdString());
        const TEditMask mask(c.mask);
        EXPECT_EQ(mask.Format(c.stored), c.shown);
        EXPECT_EQ(mask.Strip(c.shown), c.stored);
        EXPECT_EQ(mask.IsComplete(c.shown), c.complete);
    }
}

TEST(EditMask, HoldsOnlyWhatTypingThroughTheMaskCanLeave)
{
    struct Case {
        const char* mask;
        const char* stored;
        bool holds;
    };
    // Holds accepts only text that typing through the mask could store. "8001" leaves required
    // positions empty, "800100001" is one too long, and "80010-000" carries a literal that a ;0
    // mask never stores. An empty mask holds any text.
    const Case cases[] = {
        {"00000-000;0; ", "80010000", true},
        {"00000-000;0; ", "", true},
        {"00000-000;0; ", "ABCDEFGH", false},
        {"00000-000;0; ", "8001", false},
        {"00000-000;0; ", "800100001", false},
        {"00000-000;0; ", "80010-000", false},
        {"999.999.999-99;0; ", "0123", true},
        {"999.999.999-99;0; ", "5299822472x", false},
        {"99/99/9999;1; ", "05/03/2019", true},
        {"", "Avenida Brasil", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.stored);
        EXPECT_EQ(TEditMask(QString::fromLatin1(c.mask)).Holds(QString::fromLatin1(c.stored)), c.holds);
    }
}

TEST(EditMask, AcceptsOnlyWhatEachPositionAllows)
{
    // The leading > upper-cases what follows, L takes a letter and 0 a digit. Position 2 is the
    // literal hyphen, so only it is accepted there. InputPositions counts the four typed positions
    // and neither the > nor the hyphen.
    const TEditMask mask(QStringLiteral(">LL-00;1;_"));
    EXPECT_TRUE(mask.Accepts(0, QLatin1Char('a')));
    EXPECT_FALSE(mask.Accepts(0, QLatin1Char('1')));
    EXPECT_TRUE(mask.Accepts(2, QLatin1Char('-')));
    EXPECT_FALSE(mask.Accepts(3, QLatin1Char('x')));
    EXPECT_EQ(mask.Format(QStringLiteral("pr-12")), QStringLiteral("PR-12"));
    EXPECT_EQ(mask.InputPositions(), 4);
}

} // namespace
