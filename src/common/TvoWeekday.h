#pragma once

#include <QString>

#include <array>

// A day of the week with its Portuguese short name, numbered as the
// calendar's day-of-week function: 1 is Sunday, 7 Saturday. Weekday 0
// exists only in a default-constructed object and has no name.
class TvoWeekday {
public:
    static const std::array<QString, 8> Weekdays;

    TvoWeekday() = default;
    explicit TvoWeekday(int weekday);
    explicit TvoWeekday(const QString& name);

    int Get() const { return weekday_; }
    operator int() const { return weekday_; }   // NOLINT: a weekday reads as its number

    // Each raises "Dia da Semana inválido." and keeps the weekday as it was
    // when the value names no weekday.
    void Set(int weekday);
    void Set(const TvoWeekday& other);
    void Set(const QString& name);
    TvoWeekday& operator=(int weekday);
    TvoWeekday& operator=(const QString& name);

    static bool IsValid(int weekday) { return weekday >= 1 && weekday <= 7; }
    bool IsValid() const { return IsValid(weekday_); }

    QString ToStr() const;                          // Terça
    operator QString() const { return ToStr(); }    // NOLINT: a weekday reads as its name
    QString ToTitle() const;                        // TERÇA
    QString ToDdd() const;                          // Ter
    QString ToDDD() const;                          // TER

    [[noreturn]] static void Error();

private:
    int weekday_ = 0;
};
