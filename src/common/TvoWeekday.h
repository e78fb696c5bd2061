#pragma once

#include "TvoNamedNumber.h"

#include <QString>

#include <array>

// A day of the week with its Portuguese short name, numbered as the
// calendar's day-of-week function: 1 is Sunday, 7 Saturday. Weekday 0
// exists only in a default-constructed object and has no name.
class TvoWeekday : public TvoNamedNumber<TvoWeekday> {
public:
    static const std::array<QString, 8> Weekdays;

    TvoWeekday() = default;
    explicit TvoWeekday(int weekday) : TvoNamedNumber(weekday) {}
    explicit TvoWeekday(const QString& name) : TvoNamedNumber(name) {}

    // Set and assignment raise "Dia da Semana inválido." and keep the
    // weekday as it was when the value names no weekday.
    using TvoNamedNumber::operator=;

    // ToStr: Terça, ToTitle: TERÇA
    QString ToDdd() const { return ToShort(); }   // Ter
    QString ToDDD() const { return ToSHORT(); }   // TER

    [[noreturn]] static void Error();

private:
    friend class TvoNamedNumber<TvoWeekday>;
    static const auto& Names() { return Weekdays; }
};
