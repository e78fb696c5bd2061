#pragma once

#include "NameLookup.h"

#include <QString>

#include <cstddef>

// A number from 1 up that stands for one of the names in a table, such as a
// month or a weekday. Derived supplies the table as a static Names(), whose
// index 0 holds its error text, and a [[noreturn]] static Error() that
// refuses a value naming nothing; it makes this base a friend when Names()
// is private. Number 0 exists only in a default-constructed object and has
// no name.
template <class Derived>
class TvoNamedNumber {
public:
    int Get() const { return number_; }
    operator int() const { return number_; }   // NOLINT: reads as its number

    // Each calls Derived::Error() and keeps the number as it was when the
    // value names nothing.
    void Set(int number)
    {
        if (!IsValid(number))
            Derived::Error();
        number_ = number;
    }
    void Set(const Derived& other) { number_ = other.number_; }
    void Set(const QString& name)
    {
        const int number = FindNameIndex(Derived::Names(), name);
        if (number == 0)
            Derived::Error();
        number_ = number;
    }
    Derived& operator=(int number)
    {
        Set(number);
        return static_cast<Derived&>(*this);
    }
    Derived& operator=(const QString& name)
    {
        Set(name);
        return static_cast<Derived&>(*this);
    }

    static bool IsValid(int number)
    {
        return number >= 1 && static_cast<std::size_t>(number) < Derived::Names().size();
    }
    bool IsValid() const { return IsValid(number_); }

    QString ToStr() const
    {
        if (!IsValid())
            Derived::Error();
        return Derived::Names()[static_cast<std::size_t>(number_)];
    }
    operator QString() const { return ToStr(); }   // NOLINT: reads as its name
    QString ToTitle() const { return ToStr().toUpper(); }

protected:
    TvoNamedNumber() = default;
    explicit TvoNamedNumber(int number) { Set(number); }
    explicit TvoNamedNumber(const QString& name) { Set(name); }

    // The three-letter forms, which each derived class publishes under its own names.
    QString ToShort() const { return ToStr().left(3); }
    QString ToSHORT() const { return ToShort().toUpper(); }

private:
    int number_ = 0;
};
