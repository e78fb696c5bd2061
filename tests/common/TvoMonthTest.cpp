/*
 * Checks TvoMonth, TvoWeekday and DataPorExtenso: names, abbreviations and their upper-case forms,
 * twelve-month ranges, days in a month, and conversion to dates. It also covers setting a value
 * from a number, a name or another object. Refused values raise the general Exception with a fixed
 * message, and ErrorOf turns that into text so the tests compare messages and then check the value
 * was kept.
 */
#include "DataPorExtenso.h"
#include "Errors.h"
#include "TvoMonth.h"
#include "TvoWeekday.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The text of the general error the action raised, or "" if none.
std::string ErrorOf(const std::function<void()>& action)
{
    // Only Exception is caught; anything else propagates and fails the test.
    try {
        action();
    } catch (const Exception& error) {
        return error.Message().toStdString();
    }
    // An empty result means the action raised nothing.
    return {};
}

} // namespace

TEST(TvoMonthTest, NamesAndPhrasings)
{
    struct Case {
        int month;
        int year;
        const char* name;
        const char* title;
        const char* mmm;
        const char* last12;
        const char* shortLast12;
        const char* emData;
    };
    // ToLast12 runs from the month after this one in the previous year up to this one; December
    // stays within one year. GetEmData with no day uses the month's last day, 29 in February 2024.
    const std::vector<Case> cases = {
        {1, 2020, "Janeiro", "JANEIRO", "Jan", "Fevereiro de 2019 a Janeiro de 2020", "Fev / 2019 a Jan / 2020",
         "Em 31 Jan 2020"},
        {2, 2024, "Fevereiro", "FEVEREIRO", "Fev", "Março de 2023 a Fevereiro de 2024", "Mar / 2023 a Fev / 2024",
         "Em 29 Fev 2024"},
        {3, 2019, "Março", "MARÇO", "Mar", "Abril de 2018 a Março de 2019", "Abr / 2018 a Mar / 2019",
         "Em 31 Mar 2019"},
        {12, 2019, "Dezembro", "DEZEMBRO", "Dez", "Janeiro de 2019 a Dezembro de 2019", "Jan / 2019 a Dez / 2019",
         "Em 31 Dez 2019"},
    };
    for (const Case& c : cases) {
        const TvoMonth month(c.month, c.year);
        EXPECT_EQ(month.ToStr(), QString::fromUtf8(c.name));
        EXPECT_EQ(QString(month), QString::fromUtf8(c.name));
        EXPECT_EQ(month.ToTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(month.ToMmm(), QString::fromUtf8(c.mmm));
        EXPECT_EQ(month.ToMMM(), QString::fromUtf8(c.mmm).toUpper());
        EXPECT_EQ(month.ToLast12(), QString::fromUtf8(c.last12));
        EXPECT_EQ(month.ToLAST12(), QString::fromUtf8(c.last12).toUpper());
        EXPECT_EQ(month.ToShortLast12(), QString::fromUtf8(c.shortLast12));
        EXPECT_EQ(month.GetEmData(), QString::fromUtf8(c.emData));
    }

    const TvoMonth march(3, 2019);
    // The De forms run from January to this month. In DeJAN the month abbreviations are upper case
    // but the "a" between them is not, while DeJANEIRO also raises it to "A".
    EXPECT_EQ(march.DeJaneiro(), "Janeiro a Março / 2019");
    EXPECT_EQ(march.DeJANEIRO(), "JANEIRO A MARÇO / 2019");
    EXPECT_EQ(march.DeJan(), "Jan a Mar / 2019");
    EXPECT_EQ(march.DeJAN(), "JAN a MAR / 2019");
    EXPECT_EQ(march.ToSHORTLAST12(), "ABR / 2018 a MAR / 2019");
    EXPECT_EQ(march.GetEmData(15), "Em 15 Mar 2019");
}

TEST(TvoMonthTest, DaysAndPeriods)
{
    struct DaysCase {
        int month;
        int year;
        int days;
    };
    // February has 29 days when the year divides by 4, except centuries not divisible by 400: 1900
    // has 28 and 2000 has 29. The same rule holds for zero and negative years.
    const std::vector<DaysCase> days = {
        {2, 2000, 29}, {2, 2024, 29}, {2, 1900, 28}, {2, 2019, 28}, {1, 2019, 31}, {4, 2019, 30}, {12, 2019, 31},
        // The same rule before year 1: year 0 is a leap year, -1 is not.
        {2, 0, 29}, {2, -1, 28}, {2, -4, 29}, {2, -100, 28}, {2, -400, 29}, {3, 0, 31},
    };
    for (const DaysCase& c : days)
        EXPECT_EQ(TvoMonth(c.month, c.year).GetDays(), c.days) << c.month << "/" << c.year;

    struct PeriodCase {
        int month;
        int year;
        int prevYear;
        int firstMonth;
        int previousMonth;
        int previousYear;
    };
    // GetPrevYear is the year the last-12 range starts in, so December keeps its own year.
    // GetMesInicialPrevYear is the next month, wrapping 12 to 1. GetMesAnterior wraps January back
    // to December of the year before.
    const std::vector<PeriodCase> periods = {
        {1, 2019, 2018, 2, 12, 2018},
        {3, 2019, 2018, 4, 2, 2019},
        {11, 2019, 2018, 12, 10, 2019},
        {12, 2019, 2019, 1, 11, 2019},
    };
    for (const PeriodCase& c : periods) {
        const TvoMonth month(c.month, c.year);
        EXPECT_EQ(month.GetPrevYear(), c.prevYear) << c.month;
        const TvoMonth first = month.GetMesInicialPrevYear();
        EXPECT_EQ(first.Get(), c.firstMonth) << c.month;
        // The month returned by GetMesInicialPrevYear has year 0, a leap year, so a February from
        // it counts 29 days. MonthDays is indexed by month number.
        EXPECT_EQ(first.GetYear(), 0) << c.month;
        EXPECT_EQ(first.GetDays(), first.Get() == 2 ? 29 : TvoMonth::MonthDays[first.Get()]) << c.month;
        const TvoMonth previous = month.GetMesAnterior();
        EXPECT_EQ(previous.Get(), c.previousMonth) << c.month;
        EXPECT_EQ(previous.GetYear(), c.previousYear) << c.month;
    }
}

TEST(TvoMonthTest, DatesOfTheMonth)
{
    // Day 0 stands for the last day of the month.
    EXPECT_EQ(TvoMonth(2, 2024).ToDate(0), QDate(2024, 2, 29));
    EXPECT_EQ(TvoMonth(2, 2023).ToDate(0), QDate(2023, 2, 28));
    EXPECT_EQ(TvoMonth(4, 2019).ToDate(15), QDate(2019, 4, 15));

    const TSQLTimeStamp stamp = TvoMonth(2, 2024).ToSqlDate(0);
    EXPECT_EQ(stamp, (TSQLTimeStamp{2024, 2, 29, 0, 0, 0, 0}));

    struct Case {
        int month;
        int year;
        int day;
        const char* error;
    };
    // Day 31 of April and day 29 of February 2019 are refused, and so is year 0 for dates even
    // though it is valid when counting days. ToDate raises EConvertError, and the message is
    // checked through ToSqlDate.
    const std::vector<Case> invalid = {
        {4, 2019, 31, "Data inválida: 31/4/2019."},
        {2, 2019, 29, "Data inválida: 29/2/2019."},
        {1, 0, 1, "Data inválida: 1/1/0."},
    };
    for (const Case& c : invalid) {
        const TvoMonth month(c.month, c.year);
        EXPECT_THROW(month.ToDate(c.day), EConvertError);
        EXPECT_EQ(ErrorOf([&] { month.ToSqlDate(c.day); }), c.error);
    }
}

TEST(TvoMonthTest, SetFromNumberAndName)
{
    struct Case {
        const char* name;
        int month;   // 0: refused
    };
    // A full name or a three-letter abbreviation is accepted in any case. The accent is required
    // ("marco" fails), and partial, padded or empty names are refused.
    const std::vector<Case> cases = {
        {"Março", 3},   {"MARÇO", 3},    {"março", 3},   {"mar", 3},   {"MAR", 3},     {"jun", 6},
        {"jul", 7},     {"Dezembro", 12}, {"fev", 2},     {"marco", 0}, {"Marco", 0},   {"ma", 0},
        {"Janeir", 0},  {"", 0},          {"Erro - Mês Inválido", 0},   {"Err", 0},     {" mar", 0},
    };
    for (const Case& c : cases) {
        TvoMonth month(5, 2019);
        const QString name = QString::fromUtf8(c.name);
        if (c.month == 0) {
            EXPECT_EQ(ErrorOf([&] { month = name; }), "Mês inválido.") << c.name;
            // A refused name leaves the month as it was.
            EXPECT_EQ(month.Get(), 5) << "a refused name keeps the month: " << c.name;
        } else {
            month = name;
            EXPECT_EQ(month.Get(), c.month) << c.name;
            EXPECT_EQ(TvoMonth(name, 2001).Get(), c.month) << c.name;
        }
        EXPECT_EQ(month.GetYear(), 2019) << "the year is not touched";
    }

    TvoMonth month(5, 2019);
    // Numbers outside 1 to 12 are refused both by Set and by the constructor.
    for (int invalid : {0, 13, -1}) {
        EXPECT_EQ(ErrorOf([&] { month.Set(invalid); }), "Mês inválido.") << invalid;
        EXPECT_EQ(ErrorOf([&] { TvoMonth(invalid, 2019); }), "Mês inválido.") << invalid;
    }
    EXPECT_EQ(month.Get(), 5);
    month = 12;
    EXPECT_EQ(static_cast<int>(month), 12);

    TvoMonth other(2, 1999);
    // Only the month number is copied from the other month.
    month.Set(other);
    EXPECT_EQ(month.Get(), 2);
    EXPECT_EQ(month.GetYear(), 2019) << "taking another month's number keeps the year";
    EXPECT_FALSE(TvoMonth::IsValid(0));
    EXPECT_TRUE(TvoMonth::IsValid(12));
}

TEST(TvoMonthTest, DefaultMonthHasANumberButNoName)
{
    // The default month is number 0. It converts to an int, but every name, day count or date
    // raises "Mês inválido.".
    const TvoMonth month;
    EXPECT_EQ(static_cast<int>(month), 0);
    EXPECT_FALSE(month.IsValid());
    const std::vector<std::function<void()>> actions = {
        [&] { month.ToStr(); },        [&] { month.ToTitle(); },   [&] { month.ToMMM(); },
        [&] { month.GetDays(); },      [&] { month.DeJaneiro(); }, [&] { month.ToLast12(); },
        [&] { month.GetEmData(1); },   [&] { month.ToDate(0); },
    };
    for (const auto& action : actions)
        EXPECT_EQ(ErrorOf(action), "Mês inválido.");
}

TEST(TvoWeekdayTest, NamesAndLookup)
{
    // Weekdays are numbered from 1 for Domingo to 7 for Sábado.
    const std::vector<const char*> names = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    for (int i = 1; i <= 7; ++i) {
        const TvoWeekday weekday(i);
        const QString name = QString::fromUtf8(names[i - 1]);
        EXPECT_EQ(weekday.ToStr(), name);
        EXPECT_EQ(QString(weekday), name);
        EXPECT_EQ(weekday.ToTitle(), name.toUpper());
        EXPECT_EQ(weekday.ToDdd(), name.left(3));
        EXPECT_EQ(weekday.ToDDD(), name.left(3).toUpper());
        EXPECT_EQ(TvoWeekday(name).Get(), i);
        // Lookup takes the full name or its first three letters in lower case.
        EXPECT_EQ(TvoWeekday(name.left(3).toLower()).Get(), i);
    }
    EXPECT_EQ(TvoWeekday(3).ToTitle(), "TERÇA");
    // The accent is required here too: "sáb" is found, while "sab" is refused below.
    EXPECT_EQ(TvoWeekday(QStringLiteral("sáb")).Get(), 7);
    EXPECT_EQ(TvoWeekday(QStringLiteral("qua")).Get(), 4);
    EXPECT_EQ(TvoWeekday(QStringLiteral("qui")).Get(), 5);

    TvoWeekday weekday(2);
    for (const char* refused : {"sab", "Sabado", "terca", "Seg.", ""})
        EXPECT_EQ(ErrorOf([&] { weekday = QString::fromUtf8(refused); }), "Dia da Semana inválido.") << refused;
    for (int refused : {0, 8, -1})
        EXPECT_EQ(ErrorOf([&] { weekday = refused; }), "Dia da Semana inválido.") << refused;
    // Refused names and numbers both leave the weekday at 2.
    EXPECT_EQ(weekday.Get(), 2) << "a refused value keeps the weekday";
    weekday.Set(TvoWeekday(6));
    EXPECT_EQ(static_cast<int>(weekday), 6);

    // The default weekday is 0, and it has no name.
    const TvoWeekday none;
    EXPECT_EQ(none.Get(), 0);
    EXPECT_EQ(ErrorOf([&] { none.ToStr(); }), "Dia da Semana inválido.");
    EXPECT_EQ(ErrorOf([&] { none.ToDDD(); }), "Dia da Semana inválido.");
}

TEST(DataPorExtensoTest, WritesTheDateInWords)
{
    struct Case {
        QDate date;
        bool withWeekday;
        const char* expected;
    };
    // The weekday, when asked for, comes first and is followed by a comma. The day has no leading
    // zero.
    const std::vector<Case> cases = {
        {QDate(2019, 12, 11), true, "Quarta, 11 de Dezembro de 2019"},
        {QDate(2019, 9, 1), true, "Domingo, 1 de Setembro de 2019"},
        {QDate(2019, 9, 7), true, "Sábado, 7 de Setembro de 2019"},
        {QDate(2019, 9, 2), true, "Segunda, 2 de Setembro de 2019"},
        {QDate(2019, 3, 1), false, "1 de Março de 2019"},
        {QDate(2024, 2, 29), false, "29 de Fevereiro de 2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataPorExtenso(c.date, c.withWeekday), QString::fromUtf8(c.expected)) << c.expected;
}
