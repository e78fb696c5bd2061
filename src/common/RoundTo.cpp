#include "RoundTo.h"

#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

double ReadDecimal(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Every step works on the value's general 15-digit text (as FloatToStr
// writes it), split at the decimal comma into the integer digits and the
// fraction digits.
double Round_To(double value, int places)
{
    // A whole number is written without a comma and comes back unchanged;
    // most quantities are whole, so they skip the text.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return value;
    const bool negative = value < 0;
    const double absValue = std::fabs(value);
    // Below 0,0001 the text is scientific: such amounts count as nothing.
    if (absValue < 1e-4 && FloatToStr(absValue).contains(u"E-"))
        return 0;

    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::general, 15);
    const std::string text(buffer, written.ptr);
    const std::size_t point = text.find('.');
    // Whole at 15 digits, or beyond the plain form: the input comes back.
    if (point == std::string::npos || text.find('e') != std::string::npos)
        return value;

    const std::string integerDigits = text.substr(0, point);
    const std::string fraction = text.substr(point + 1);
    double result = 0;
    if (static_cast<std::size_t>(places) >= fraction.size()) {
        result = ReadDecimal(text);
    } else if (fraction[static_cast<std::size_t>(places)] < '5') {
        result = ReadDecimal(integerDigits + '.' + fraction.substr(0, static_cast<std::size_t>(places)));
    } else {
        const double t = ReadDecimal("0." + fraction.substr(0, static_cast<std::size_t>(places)))
                         + 1.0 / std::pow(10.0, places);
        // Every kept digit was 9: the carry reaches the integer part.
        if (t == 1)
            result = StrToInt(QString::fromLatin1(integerDigits.data(), static_cast<qsizetype>(integerDigits.size()))) + 1.0;
        else
            result = ReadDecimal(integerDigits) + t;
    }
    return negative ? -result : result;
}
