/*
 * A month of a given year, with the day counts, dates and report texts built from it. ToDate uses
 * GetDays for a day 0. The twelve-month ranges start at GetMesInicialPrevYear in GetPrevYear and
 * end at this month. An invalid month raises Exception through Error.
 */
#include "TvoMonth.h"

#include "Errors.h"

// Index 0 holds the invalid-month text, so month numbers 1 to 12 index their names directly.
const std::array<QString, 13> TvoMonth::Months = {
    QStringLiteral("Erro - Mês Inválido"),
    QStringLiteral("Janeiro"),
    QStringLiteral("Fevereiro"),
    QStringLiteral("Março"),
    QStringLiteral("Abril"),
    QStringLiteral("Maio"),
    QStringLiteral("Junho"),
    QStringLiteral("Julho"),
    QStringLiteral("Agosto"),
    QStringLiteral("Setembro"),
    QStringLiteral("Outubro"),
    QStringLiteral("Novembro"),
    QStringLiteral("Dezembro"),
};

int TvoMonth::GetDays() const
{
    // An invalid month raises here, before Get() indexes MonthDays.
    if (!IsValid())
        Error();
    // The Gregorian rule on the plain year number: QDate knows no year 0
    // and shifts the years before it by one.
    const bool bissexto = year_ % 4 == 0 && (year_ % 100 != 0 || year_ % 400 == 0);
    // With this rule, February of 2000 has 29 days; February of 1900 takes the table's count.
    if (Get() == 2 && bissexto)
        return 29;
    return MonthDays[Get()];
}

QDate TvoMonth::ToDate(int day) const
{
    // Day 0 stands for the month's last day, as GetDays counts it.
    if (day == 0)
        day = GetDays();
    const QDate date(year_, Get(), day);
    // A day past the month's end, such as 31 in April, raises EConvertError naming the date.
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Data inválida: %1/%2/%3.").arg(day).arg(Get()).arg(year_));
    return date;
}

TSQLTimeStamp TvoMonth::ToSqlDate(int day) const
{
    const QDate date = ToDate(day);
    // Only year, month and day are set, from the date ToDate has already checked.
    TSQLTimeStamp stamp;
    stamp.year = date.year();
    stamp.month = date.month();
    stamp.day = date.day();
    return stamp;
}

QString TvoMonth::DeJaneiro() const
{
    return Months[1] + QStringLiteral(" a ") + ToStr() + QStringLiteral(" / ") + QString::number(year_);
}

QString TvoMonth::DeJANEIRO() const
{
    return DeJaneiro().toUpper();
}

QString TvoMonth::DeJan() const
{
    return TvoMonth(1, year_).ToMmm() + QStringLiteral(" a ") + ToMmm() + QStringLiteral(" / ")
        + QString::number(year_);
}

QString TvoMonth::DeJAN() const
{
    return TvoMonth(1, year_).ToMMM() + QStringLiteral(" a ") + ToMMM() + QStringLiteral(" / ")
        + QString::number(year_);
}

int TvoMonth::GetPrevYear() const
{
    // December closes a calendar year, so its twelve months start in the same year; any other
    // month's twelve months start in the year before.
    return Get() == 12 ? year_ : year_ - 1;
}

TvoMonth TvoMonth::GetMesInicialPrevYear() const
{
    // The month after this one, wrapping: 3 gives 4 and 12 gives 1. Its year is left 0, since the
    // ranges take their starting year from GetPrevYear.
    return TvoMonth(Get() % 12 + 1, 0);
}

TvoMonth TvoMonth::GetMesAnterior() const
{
    // January steps back to December of the year before.
    return Get() == 1 ? TvoMonth(12, year_ - 1) : TvoMonth(Get() - 1, year_);
}

QString TvoMonth::ToLast12() const
{
    return GetMesInicialPrevYear().ToStr() + QStringLiteral(" de ") + QString::number(GetPrevYear())
        + QStringLiteral(" a ") + ToStr() + QStringLiteral(" de ") + QString::number(year_);
}

QString TvoMonth::ToLAST12() const
{
    return ToLast12().toUpper();
}

QString TvoMonth::ToShortLast12() const
{
    return GetMesInicialPrevYear().ToMmm() + QStringLiteral(" / ") + QString::number(GetPrevYear())
        + QStringLiteral(" a ") + ToMmm() + QStringLiteral(" / ") + QString::number(year_);
}

QString TvoMonth::ToSHORTLAST12() const
{
    return GetMesInicialPrevYear().ToMMM() + QStringLiteral(" / ") + QString::number(GetPrevYear())
        + QStringLiteral(" a ") + ToMMM() + QStringLiteral(" / ") + QString::number(year_);
}

QString TvoMonth::GetEmData(int day) const
{
    return QStringLiteral("Em ") + QString::number(day) + u' ' + ToMmm() + u' ' + QString::number(year_);
}

QString TvoMonth::GetEmData() const
{
    return GetEmData(GetDays());
}

void TvoMonth::Error()
{
    throw Exception(QStringLiteral("Mês inválido."));
}
