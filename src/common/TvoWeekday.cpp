#include "TvoWeekday.h"

#include "Errors.h"
#include "NameLookup.h"

const std::array<QString, 8> TvoWeekday::Weekdays = {
    QStringLiteral("Erro - Dia da Semana inválido"),
    QStringLiteral("Domingo"),
    QStringLiteral("Segunda"),
    QStringLiteral("Terça"),
    QStringLiteral("Quarta"),
    QStringLiteral("Quinta"),
    QStringLiteral("Sexta"),
    QStringLiteral("Sábado"),
};

TvoWeekday::TvoWeekday(int weekday)
{
    Set(weekday);
}

TvoWeekday::TvoWeekday(const QString& name)
{
    Set(name);
}

void TvoWeekday::Set(int weekday)
{
    if (!IsValid(weekday))
        Error();
    weekday_ = weekday;
}

void TvoWeekday::Set(const TvoWeekday& other)
{
    weekday_ = other.weekday_;
}

void TvoWeekday::Set(const QString& name)
{
    const int weekday = FindNameIndex(Weekdays, name);
    if (weekday == 0)
        Error();
    weekday_ = weekday;
}

TvoWeekday& TvoWeekday::operator=(int weekday)
{
    Set(weekday);
    return *this;
}

TvoWeekday& TvoWeekday::operator=(const QString& name)
{
    Set(name);
    return *this;
}

QString TvoWeekday::ToStr() const
{
    if (!IsValid())
        Error();
    return Weekdays[weekday_];
}

QString TvoWeekday::ToTitle() const
{
    return ToStr().toUpper();
}

QString TvoWeekday::ToDdd() const
{
    return ToStr().left(3);
}

QString TvoWeekday::ToDDD() const
{
    return ToDdd().toUpper();
}

void TvoWeekday::Error()
{
    throw Exception(QStringLiteral("Dia da Semana inválido."));
}
