#pragma once

#include <QDate>
#include <QString>

#include <array>

// A date and time as a record of its parts, the form database layers take.
struct TSQLTimeStamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fractions = 0;

    bool operator==(const TSQLTimeStamp&) const = default;
};

// A month of a year, with its Portuguese name and the period phrasings
// built from it. Month 0 exists only in a default-constructed object and
// has no name.
class TvoMonth {
public:
    static const std::array<QString, 13> Months;
    static constexpr std::array<int, 13> MonthDays = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    TvoMonth() = default;
    TvoMonth(int month, int year);
    TvoMonth(const QString& name, int year);

    int Get() const { return month_; }
    operator int() const { return month_; }   // NOLINT: a month reads as its number

    // Each raises "Mês inválido." and keeps the month as it was when the
    // value names no month. The year is never touched.
    void Set(int month);
    void Set(const TvoMonth& other);
    void Set(const QString& name);
    TvoMonth& operator=(int month);
    TvoMonth& operator=(const QString& name);

    static bool IsValid(int month) { return month >= 1 && month <= 12; }
    bool IsValid() const { return IsValid(month_); }

    void SetYear(int year) { year_ = year; }
    int GetYear() const { return year_; }

    QString ToStr() const;                    // Março
    operator QString() const { return ToStr(); }   // NOLINT: a month reads as its name
    QString ToTitle() const;                  // MARÇO
    QString ToMmm() const;                    // Mar
    QString ToMMM() const;                    // MAR

    int GetDays() const;
    // Day 0 is the month's last day. Raises EConvertError when year, month
    // and day form no calendar date.
    QDate ToDate(int day) const;
    TSQLTimeStamp ToSqlDate(int day) const;

    QString DeJaneiro() const;                // Janeiro a Março / 2019
    QString DeJANEIRO() const;                // JANEIRO A MARÇO / 2019
    QString DeJan() const;                    // Jan a Mar / 2019
    QString DeJAN() const;                    // JAN a MAR / 2019

    // The twelve months that end with this one.
    int GetPrevYear() const;
    TvoMonth GetMesInicialPrevYear() const;
    TvoMonth GetMesAnterior() const;
    QString ToLast12() const;                 // Abril de 2018 a Março de 2019
    QString ToLAST12() const;                 // ABRIL DE 2018 A MARÇO DE 2019
    QString ToShortLast12() const;            // Abr / 2018 a Mar / 2019
    QString ToSHORTLAST12() const;            // ABR / 2018 a MAR / 2019

    QString GetEmData(int day) const;         // Em 15 Mar 2019
    QString GetEmData() const;                // Em 31 Mar 2019

    [[noreturn]] static void Error();

private:
    int month_ = 0;
    int year_ = 0;
};
