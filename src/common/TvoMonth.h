#pragma once

#include "TvoNamedNumber.h"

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
class TvoMonth : public TvoNamedNumber<TvoMonth> {
public:
    static const std::array<QString, 13> Months;
    static constexpr std::array<int, 13> MonthDays = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    TvoMonth() = default;
    TvoMonth(int month, int year) : TvoNamedNumber(month), year_(year) {}
    TvoMonth(const QString& name, int year) : TvoNamedNumber(name), year_(year) {}

    // Set and assignment raise "Mês inválido." and keep the month as it was
    // when the value names no month. The year is never touched.
    using TvoNamedNumber::operator=;

    void SetYear(int year) { year_ = year; }
    int GetYear() const { return year_; }

    // ToStr: Março, ToTitle: MARÇO
    QString ToMmm() const { return ToShort(); }   // Mar
    QString ToMMM() const { return ToSHORT(); }   // MAR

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
    friend class TvoNamedNumber<TvoMonth>;
    static const auto& Names() { return Months; }

    int year_ = 0;
};
