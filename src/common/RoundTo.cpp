#include "RoundTo.h"

#include "Conversions.h"
#include "Digits15.h"

#include <charconv>
#include <cmath>
#include <iterator>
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
    if (!std::isfinite(value) || (std::fabs(value) < 1e15 && value == std::trunc(value)))
        return value;
    // A value that already has no more decimals than asked for, such as a
    // price typed with four, comes back unchanged too: its 15-digit text is
    // the shortest one that reads back as the value.
    static constexpr double kPotencias[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (places >= 0 && places < int(std::size(kPotencias)) && std::fabs(value) >= 1e-4 && std::fabs(value) < 1e8) {
        const double escala = kPotencias[places];
        if (std::nearbyint(value * escala) / escala == value)
            return value;
    }
    const bool negative = value < 0;
    const Digits15 d = ToDigits15(std::fabs(value));
    // Below 0,0001 the text is scientific: such amounts count as nothing.
    if (d.exponent < -4)
        return 0;
    // Beyond 15 integer digits, or whole at 15 digits: no comma, the input
    // comes back.
    const int length = d.Length();
    if (d.exponent >= Digits15::kCount || length <= d.exponent + 1)
        return value;

    std::string integerDigits = "0";
    std::string fraction;
    if (d.exponent >= 0) {
        integerDigits.assign(d.digits, static_cast<std::size_t>(d.exponent + 1));
        fraction.assign(d.digits + d.exponent + 1, static_cast<std::size_t>(length - d.exponent - 1));
    } else {
        fraction.assign(static_cast<std::size_t>(-d.exponent - 1), '0');
        fraction.append(d.digits, static_cast<std::size_t>(length));
    }

    const auto kept = static_cast<std::size_t>(places);
    double result = 0;
    if (kept >= fraction.size()) {
        result = ReadDecimal(integerDigits + '.' + fraction);
    } else if (fraction[kept] < '5') {
        result = ReadDecimal(integerDigits + '.' + fraction.substr(0, kept));
    } else {
        const double t = ReadDecimal("0." + fraction.substr(0, kept)) + 1.0 / std::pow(10.0, places);
        // Every kept digit was 9: the carry reaches the integer part.
        if (t == 1)
            result = StrToInt(QString::fromLatin1(integerDigits.data(), static_cast<qsizetype>(integerDigits.size()))) + 1.0;
        else
            result = ReadDecimal(integerDigits) + t;
    }
    return negative ? -result : result;
}
