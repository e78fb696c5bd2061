#include "RoundTo.h"

#include "Conversions.h"

#include <cmath>

double Round_To(double value, int places)
{
    const bool negative = value < 0;
    const QString text = FloatToStr(std::fabs(value));
    // Below 0,0001 the text is scientific: such amounts count as nothing.
    if (text.contains(u"E-"))
        return 0;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return value;

    const QString integerDigits = text.left(comma);
    const QString fraction = text.mid(comma + 1);
    double result = 0;
    if (places >= fraction.size()) {
        result = StrToFloat(text);
    } else if (fraction[places] < u'5') {
        result = StrToFloat(places == 0 ? integerDigits : integerDigits + u',' + fraction.left(places));
    } else {
        const double t = StrToFloat(QStringLiteral("0,") + fraction.left(places)) + 1.0 / std::pow(10.0, places);
        // Every kept digit was 9: the carry reaches the integer part.
        if (t == 1)
            result = StrToInt(integerDigits) + 1.0;
        else
            result = StrToFloat(integerDigits) + t;
    }
    return negative ? -result : result;
}
