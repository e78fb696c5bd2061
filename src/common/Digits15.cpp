#include "Digits15.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// "d[.ddd]e[+-]xx" into digits and exponent.
Digits15 FromScientific(const char* text, const char* end)
{
    Digits15 out{};
    std::memset(out.digits, '0', sizeof out.digits);
    int count = 0;
    const char* c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (*c != '.' && count < Digits15::kCount)
            out.digits[count++] = *c;
    }
    ++c;
    if (c != end && *c == '+')
        ++c;
    std::from_chars(c, end, out.exponent);
    return out;
}

int MantissaDigits(const char* text, const char* end)
{
    int count = 0;
    for (const char* c = text; c != end && *c != 'e'; ++c)
        count += *c != '.';
    return count;
}

} // namespace

Digits15 ToDigits15(double absValue)
{
    char buffer[32];
    // The shortest text that reads back as the value is cheap to get; when
    // it has at most 15 digits it is also the value rounded to 15 digits,
    // since the value lies closer to it than half a step of the 15th digit.
    // A subnormal number holds fewer bits, so its shortest text may be far
    // from it: it always takes the rounding to 15 digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::scientific);
    if (absValue < std::numeric_limits<double>::min() || MantissaDigits(buffer, result.ptr) > Digits15::kCount)
        result = std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::scientific,
                               Digits15::kCount - 1);
    return FromScientific(buffer, result.ptr);
}

int Digits15::Length() const
{
    int length = kCount;
    while (length > 1 && digits[length - 1] == '0')
        --length;
    return length;
}
