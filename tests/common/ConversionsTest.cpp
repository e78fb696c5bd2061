/*
 * Pins down the Brazilian number, date and boolean conversions: a comma decimal separator, a dot
 * thousands separator and dd/MM/yyyy dates. Each parser is checked in its throwing form and its
 * Try form against one table. A failed parse must raise EConvertError with a fixed English message
 * that quotes the text. Writing is covered by FloatToStr's 15-significant-digit output, by
 * FormatFloat's patterns, and by round trips that read back what was written.
 */
#include "Conversions.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Runs the conversion and returns the error text it raised, or "" if none.
template <typename Conversion>
std::string ErrorOf(Conversion conversion)
{
    // Only EConvertError is caught; any other exception escapes and fails the test instead of
    // counting as a conversion error.
    try {
        conversion();
    } catch (const EConvertError& error) {
        return error.Message().toStdString();
    }
    return {};
}

} // namespace

TEST(ConversionsTest, FloatToStrWritesTheShortest15DigitText)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Values are rounded to 15 significant digits and trailing zeros are dropped, so 0.1 + 0.2
    // (0.30000000000000004) gives 0,3. Exponent form starts at 1E15 and below 0,0001: 0.0001 stays
    // plain, but 0.00005 becomes 5E-5.
    const std::vector<Case> cases = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {2.345, "2,345"},
        {0.1 + 0.2, "0,3"},
        {1500, "1500"},
        {1234567.891, "1234567,891"},
        {0.0001, "0,0001"},
        {0.00012345, "0,00012345"},
        {0.00005, "5E-5"},
        {-0.000015, "-1,5E-5"},
        {1.5e20, "1,5E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {99999999999999.9, "99999999999999,9"},
        {11144477735.0, "11144477735"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        // Rounding at the 15th digit carries into a new leading digit.
        {9.9999999999999999, "10"},
        {0.99999999999999999, "1"},
        // Subnormal numbers read back from fewer digits than they hold.
        {5e-324, "4,94065645841247E-324"},
        {-5e-324, "-4,94065645841247E-324"},
        {1e-310, "9,99999999999997E-311"},
        {1e-320, "9,99988867182683E-321"},
        {2.2250738585072014e-308, "2,2250738585072E-308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.expected) << c.expected;
}

TEST(ConversionsTest, FormatFloatLaysOutThePatternsTheProgramUses)
{
    struct Case {
        // A pattern may hold up to three ';'-separated sections for positive, negative and zero
        // values. The zero section is chosen after rounding, so 0.001 under 0.00 prints "zero",
        // and -0.001 with no zero section prints 0,00. Text in single or double quotes is copied
        // as it stands, so "000'.'000'.'000'-'00" turns 1234567890 into 012.345.678-90. An empty
        // pattern writes the plain number.
        const char* format;
        double value;
        const char* expected;
    };
    // In a pattern, ',' marks grouping and '.' the decimal point, while output uses '.' and ','
    // the Brazilian way; 0 forces a digit and # adds one only when needed. Rounding is half away
    // from zero on the decimal digits: 1.005 gives 1,01 even though its double lies just below
    // 1.005. A negative value that rounds to zero loses its sign (-0.004 gives 0,00).
    const std::vector<Case> cases = {
        {"000", 7, "007"},
        {"000", 1234, "1234"},
        {"000000", 42, "000042"},
        {"###,##0.00", 1500, "1.500,00"},
        {"###,##0.00", 0, "0,00"},
        {"###,##0.00", 0.5, "0,50"},
        {"###,##0.00", 999.995, "1.000,00"},
        {"###,##0.00", 123456789.5, "123.456.789,50"},
        {"###,##0.00", -1234.5, "-1.234,50"},
        {"###,##0.00", -0.004, "0,00"},
        {"0.00", 2.345, "2,35"},
        {"0.00", -2.345, "-2,35"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 0.006, "0,01"},
        {"0.00", 0.0004, "0,00"},
        {"#,###,##0.00##", 1234567.891, "1.234.567,891"},
        {"#,###,##0.00##", 1234567, "1.234.567,00"},
        {"#,###,##0.00##", 12.34567, "12,3457"},
        {"######0.00##", 1500, "1500,00"},
        {"######0.00##", 0.12345, "0,1235"},
        {"#######0.00##", 1.23456, "1,2346"},
        {"#######0.00##", 1.2, "1,20"},
        {"#######0.00##", 1.201, "1,201"},
        {"#######0.00##", 123456789012.5, "123456789012,50"},
        {"#######0.00##", 0.1, "0,10"},
        {"#######0.00##", 0.0001, "0,0001"},
        {"#######0.00##", 1234.5678, "1234,5678"},
        {"#######0.00##", 99999999999.9999, "99999999999,9999"},
        {"###,##0.00", 1234567.89, "1.234.567,89"},
        {"0.##", 5, "5"},
        {"000'.'000'.'000'-'00", 11144477735.0, "111.444.777-35"},
        {"000'.'000'.'000'-'00", 1234567890.0, "012.345.678-90"},
        {"00'.'000'.'000'/'0000'-'00", 11222333000181.0, "11.222.333/0001-81"},
        {"00'.'000'.'000'/'0000'-'00", 1222333000181.0, "01.222.333/0001-81"},
        {"\"R$ \"#,##0.00", 10, "R$ 10,00"},
        {"0.00;(0.00);zero", -3.5, "(3,50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 0.001, "zero"},
        {"0.00;(0.00)", -0.001, "0,00"},
        {"", -2.5, "-2,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
            << c.format << " " << c.value;
}

TEST(ConversionsTest, StrToFloatReadsBrazilianNumbers)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Only a comma works as the decimal separator. Spaces around the number, a leading sign, an
    // exponent with E or e, and an absent integer or fraction part (",5", "5,") are all accepted.
    const std::vector<Case> cases = {
        {"0", 0},
        {"12,50", 12.5},
        {"-12,5", -12.5},
        {"+3", 3},
        {"  2,345  ", 2.345},
        {"1E3", 1000},
        {"1,5e-3", 0.0015},
        {"5E-5", 0.00005},
        {"11144477735", 11144477735.0},
        {",5", 0.5},
        {"5,", 5},
        {"0,1", 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
        double value = -1;
        EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(c.text), value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(ConversionsTest, StrToFloatRefusesOtherTexts)
{
    // Refused: a dot in any role, a second comma, a lone sign or comma, an exponent without
    // digits, spaces inside the number, trailing letters, hex, a doubled sign, currency text, and
    // 1e999, which is beyond a double's range.
    for (const char* text : {"", " ", "12.50", "1.234,5", "abc", "1,2,3", "-", ",", "1E", "1E+",
                             "1 2", "12a", "0x10", "1e999", "--1", "R$ 1"}) {
        const QString qtext = QString::fromUtf8(text);
        EXPECT_EQ(ErrorOf([&] { StrToFloat(qtext); }),
                  "'" + std::string(text) + "' is not a valid floating point value");
        double value = 42;
        EXPECT_FALSE(TryStrToFloat(qtext, value)) << text;
        EXPECT_EQ(value, 42) << "a failed conversion leaves the value alone";
    }
}

TEST(ConversionsTest, FloatTextRoundTrips)
{
    // For each of these values, reading back what FloatToStr writes must give exactly the same
    // double.
    for (double value : {0.1, 2.345, 1234567.891, 0.0001, 0.00005, 1.5e20, -99.99, 11222333000181.0})
        EXPECT_EQ(StrToFloat(FloatToStr(value)), value) << value;
}

TEST(ConversionsTest, StrToIntReads32BitIntegers)
{
    struct Case {
        const char* text;
        bool ok;
        int expected;
    };
    // The range is a 32-bit int's: one past either end, or a 20-digit number, is refused rather
    // than wrapped. Leading zeros and spaces around a signed number are accepted; separators of
    // any kind are not.
    const std::vector<Case> cases = {
        {"0", true, 0},
        {"42", true, 42},
        {" -42 ", true, -42},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, std::numeric_limits<int>::max()},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1,0", false, 0},
        {"1.000", false, 0},
        {"1 2", false, 0},
        {"x", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // value starts at -1 so a wrong success that leaves it untouched is caught.
        int value = -1;
        EXPECT_EQ(TryStrToInt(text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << c.text;
            EXPECT_EQ(StrToInt(text), c.expected) << c.text;
        } else {
            EXPECT_EQ(ErrorOf([&] { StrToInt(text); }),
                      "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

TEST(ConversionsTest, StrToDateReadsDayMonthYear)
{
    struct Case {
        const char* text;
        QDate expected;   // invalid: the text is refused
    };
    // Day and month may have one or two digits and the year two or four. Impossible days such as
    // 29/02/2019 or 31/04, other separators, and trailing text such as a time are refused.
    const std::vector<Case> cases = {
        {"11/12/2019", QDate(2019, 12, 11)},
        {"1/3/2019", QDate(2019, 3, 1)},
        {" 01/03/2019 ", QDate(2019, 3, 1)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"5/6/19", QDate(2019, 6, 5)},   // two-digit years are 20yy
        {"29/02/2019", QDate()},
        {"31/04/2019", QDate()},
        {"0/1/2019", QDate()},
        {"1/13/2019", QDate()},
        {"2019-12-11", QDate()},
        {"11/12/201", QDate()},
        {"11/12/20190", QDate()},
        {"11/12", QDate()},
        {"11/12/2019 10:00", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // An invalid QDate in the table marks a text that must be refused.
        if (c.expected.isValid())
            EXPECT_EQ(StrToDate(text), c.expected) << c.text;
        else
            EXPECT_EQ(ErrorOf([&] { StrToDate(text); }), "'" + std::string(c.text) + "' is not a valid date");
    }
}

TEST(ConversionsTest, StrToDateTimeReadsAnOptionalTime)
{
    struct Case {
        const char* text;
        QDateTime expected;   // invalid: the text is refused
    };
    // A time may follow the date after a space. The hour may have one digit and must be 0-23,
    // minutes and seconds must be 0-59, and seconds may be left out; an hour on its own, a
    // dangling colon, or a time with no space before it is refused. Results are in UTC, which the
    // second check confirms.
    const std::vector<Case> cases = {
        {"11/12/2019", QDateTime(QDate(2019, 12, 11), QTime(0, 0), Qt::UTC)},
        {"11/12/2019 08:05", QDateTime(QDate(2019, 12, 11), QTime(8, 5), Qt::UTC)},
        {"11/12/2019 8:05:09", QDateTime(QDate(2019, 12, 11), QTime(8, 5, 9), Qt::UTC)},
        {"11/12/2019 23:59:59 ", QDateTime(QDate(2019, 12, 11), QTime(23, 59, 59), Qt::UTC)},
        {"11/12/2019 24:00", QDateTime()},
        {"11/12/2019 10:60", QDateTime()},
        {"11/12/2019 10", QDateTime()},
        {"11/12/2019 10:00:", QDateTime()},
        {"11/12/201910:00", QDateTime()},
        {"31/04/2019 10:00", QDateTime()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.expected.isValid()) {
            const QDateTime read = StrToDateTime(text);
            EXPECT_EQ(read, c.expected) << c.text;
            EXPECT_EQ(read.timeSpec(), Qt::UTC) << c.text;
        } else {
            EXPECT_EQ(ErrorOf([&] { StrToDateTime(text); }),
                      "'" + std::string(c.text) + "' is not a valid date and time");
        }
    }
}

TEST(ConversionsTest, DatesAreWrittenDayMonthYear)
{
    // Dates are written as zero-padded dd/MM/yyyy with a four-digit year, so year 987 becomes
    // 0987. DateTimeToStr leaves the time out only at exactly midnight; one second past midnight
    // already shows it.
    EXPECT_EQ(DateToStr(QDate(2019, 3, 1)), "01/03/2019");
    EXPECT_EQ(DateToStr(QDate(2019, 12, 11)), "11/12/2019");
    EXPECT_EQ(DateToStr(QDate(987, 1, 2)), "02/01/0987");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2019, 3, 1), QTime(0, 0))), "01/03/2019");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2019, 3, 1), QTime(0, 0, 1))), "01/03/2019 00:00:01");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2019, 3, 1), QTime(14, 5, 9))), "01/03/2019 14:05:09");

    // Writing and reading back keeps a UTC moment on a leap day unchanged.
    const QDateTime moment(QDate(2024, 2, 29), QTime(7, 30, 15), Qt::UTC);
    EXPECT_EQ(StrToDateTime(DateTimeToStr(moment)), moment);
    EXPECT_EQ(StrToDate(DateToStr(moment.date())), moment.date());
}

TEST(ConversionsTest, TryStrToBoolTakesNumbersAndWords)
{
    struct Case {
        const char* text;
        bool ok;
        bool expected;
    };
    // Any integer text is accepted: 0 or 00 is false and anything else true, even past the 64-bit
    // range. The only words taken are true and false, in any case; other words and decimals fail.
    const std::vector<Case> cases = {
        {"0", true, false},
        {"00", true, false},
        {"1", true, true},
        {"2", true, true},
        {"-1", true, true},
        {"12345678901234567890", true, true},
        {"true", true, true},
        {"TRUE", true, true},
        {"False", true, false},
        {"", false, false},
        {"sim", false, false},
        {"1,5", false, false},
        {"yes", false, false},
    };
    for (const Case& c : cases) {
        // value starts opposite to the expected result, so a success must really set it.
        bool value = !c.expected;
        EXPECT_EQ(TryStrToBool(QString::fromUtf8(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << c.text;
        }
    }
}
