/*
 * Converts between text and numbers, dates and times, using a comma for decimals, a point for
 * grouping and day/month/year dates. Parsing runs through Scanner, a forward cursor: the StrTo
 * functions throw EConvertError on bad text, and the TryStrTo ones return false. Formatting builds
 * digits from Digits15's significant-digit text. FloatToStr writes a value as it stands, while
 * FormatFloat and AppendFormatFloat round it to a pattern's sections, which Analysed splits,
 * counts and keeps per thread. One template, AppendFormatted, serves both QString and std::string
 * output.
 */
#include "Conversions.h"

#include "Digits15.h"
#include "Errors.h"

#include <QStringView>
#include <QTime>
#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

// Everything here runs once per field of every line of a bid file, so the
// parsing and formatting are done by hand, without locale objects or regular
// expressions.

namespace {

// This is the number of significant digits ToDigits15 gives; the rounding cut and FloatToStr's
// switch to exponent notation are measured against it.
constexpr int SignificantDigits = Digits15::kCount;

// The largest int, "-2147483648", takes 11 characters, so the 16-character buffer holds any value.
void AppendInt(QString& text, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(QLatin1StringView(buffer, result.ptr - buffer));
}

// Writes exactly two digits, so 7 becomes "07". Callers pass day, month, hour, minute or second,
// all within 0 to 99.
void AppendTwoDigits(QString& text, int value)
{
    text.append(QChar(u'0' + value / 10));
    text.append(QChar(u'0' + value % 10));
}

// A forward reader over the text being converted.
class Scanner {
public:
    // The scanner holds a view, not a copy: the text must outlive it, and the position only moves
    // forward.
    explicit Scanner(QStringView text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }

    // Only the space character is skipped. Tabs and other characters EBranco counts as blank stop
    // it, so they make the text invalid.
    void SkipBlanks()
    {
        while (!AtEnd() && text_[position_] == u' ')
            ++position_;
    }

    bool Accept(char16_t c)
    {
        if (AtEnd() || text_[position_] != c)
            return false;
        ++position_;
        return true;
    }

    bool AtDigit() const
    {
        return !AtEnd() && text_[position_] >= u'0' && text_[position_] <= u'9';
    }

    // There is no bound check: callers test AtDigit first. The character comes back as its ASCII
    // digit.
    char NextDigit() { return static_cast<char>(text_[position_++].unicode()); }

    // Reads up to maxDigits digits; returns how many were read.
    int ReadNumber(int maxDigits, int& value)
    {
        // At most maxDigits digits are consumed. With 2 on "123" it reads 12 and leaves the 3,
        // which the date and time scanners then reject through AtDigit.
        int count = 0;
        value = 0;
        while (count < maxDigits && AtDigit()) {
            value = value * 10 + (NextDigit() - '0');
            ++count;
        }
        return count;
    }

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// Accepts optional spaces around the number, a sign, digits with one comma as decimal separator,
// and an exponent. A point or a grouping separator is rejected, so "1.234,5" fails. For example, "
// -1,5e3 " is copied as "-1.5e3" and yields -1500, and ",5" becomes ".5", that is 0.5.
bool ParseFloat(QStringView text, double& value)
{
    Scanner scanner(text);
    // The number is copied into C syntax for from_chars.
    QVarLengthArray<char, 64> c;
    scanner.SkipBlanks();
    if (scanner.Accept(u'-'))
        c.append('-');
    else
        scanner.Accept(u'+');
    int mantissaDigits = 0;
    while (scanner.AtDigit()) {
        c.append(scanner.NextDigit());
        ++mantissaDigits;
    }
    if (scanner.Accept(u',')) {
        c.append('.');
        while (scanner.AtDigit()) {
            c.append(scanner.NextDigit());
            ++mantissaDigits;
        }
    }
    // A sign or a comma with no digit, such as "-" or ",", is not a number.
    if (mantissaDigits == 0)
        return false;
    if (scanner.Accept(u'E') || scanner.Accept(u'e')) {
        c.append('e');
        if (scanner.Accept(u'-'))
            c.append('-');
        else
            scanner.Accept(u'+');
        // An exponent mark needs digits, so "1e" and "1e+" fail.
        if (!scanner.AtDigit())
            return false;
        while (scanner.AtDigit())
            c.append(scanner.NextDigit());
    }
    scanner.SkipBlanks();
    if (!scanner.AtEnd())
        return false;
    const char* end = c.data() + c.size();
    // A value outside double's range, such as 1e999, comes back from from_chars as an error, so
    // the parse fails rather than giving infinity.
    const auto result = std::from_chars(c.data(), end, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end;
}

// The magnitude is checked after every digit, so it stays far inside int64 and an overflowing text
// fails at once. The negative limit is one larger, so "-2147483648" is accepted and "2147483648"
// is not. value is written only on success.
bool ParseInt(QStringView text, int& value)
{
    Scanner scanner(text);
    scanner.SkipBlanks();
    const bool negative = scanner.Accept(u'-');
    if (!negative)
        scanner.Accept(u'+');
    if (!scanner.AtDigit())
        return false;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    while (scanner.AtDigit()) {
        magnitude = magnitude * 10 + (scanner.NextDigit() - '0');
        if (magnitude > limit)
            return false;
    }
    scanner.SkipBlanks();
    if (!scanner.AtEnd())
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// d/m/yyyy; a two-digit year is read as 20yy.
bool ScanDate(Scanner& scanner, QDate& date)
{
    int day = 0;
    int month = 0;
    int year = 0;
    // Day and month take one or two digits, so "1/2/24" and "01/02/2024" both give 1 February
    // 2024. The year takes exactly two or four digits, so "1/2/202" fails.
    if (scanner.ReadNumber(2, day) == 0 || !scanner.Accept(u'/'))
        return false;
    if (scanner.ReadNumber(2, month) == 0 || !scanner.Accept(u'/'))
        return false;
    const int yearDigits = scanner.ReadNumber(4, year);
    if (yearDigits == 2)
        year += 2000;
    else if (yearDigits != 4)
        return false;
    // A fifth year digit, as in "1/2/20245", is left unread by ReadNumber and rejected here.
    if (scanner.AtDigit())
        return false;
    // QDate rejects impossible dates, so "31/2/2024" fails, as does a zero day or month.
    date = QDate(year, month, day);
    return date.isValid();
}

// hh:mm[:ss]
bool ScanTime(Scanner& scanner, QTime& time)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (scanner.ReadNumber(2, hour) == 0 || !scanner.Accept(u':'))
        return false;
    if (scanner.ReadNumber(2, minute) == 0)
        return false;
    // Seconds are optional, but a second colon needs digits after it. "12:5" is read as 12:05:00,
    // and a third digit in hours or minutes is rejected just below.
    if (scanner.Accept(u':') && scanner.ReadNumber(2, second) == 0)
        return false;
    if (scanner.AtDigit())
        return false;
    // QTime rejects out-of-range values such as hour 24 or minute 60.
    time = QTime(hour, minute, second);
    return time.isValid();
}

// The text replaces %1 in the message that the EConvertError carries.
[[noreturn]] void ConvertError(const char* pattern, const QString& text)
{
    throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

// One section of a number pattern, with its placeholders counted.
struct NumberPattern {
    QStringView text;
    int integerPlaces = 0;   // '0' and '#' before the decimal point
    int minInteger = 0;      // placeholders from the first integer '0' on
    int decimals = 0;        // '0' and '#' after the decimal point
    int minDecimals = 0;     // up to the last '0' after the decimal point
    bool grouping = false;
    bool plain = true;       // placeholders and one decimal point only
};

bool IsQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Counts placeholders and flags, skipping quoted text. For example, "#,##0.00" has four integer
// places with its first '0' after three of them, so minInteger is 1. It has two decimals, both
// required; grouping is on; and it is not plain because of the ','. "0.0#" is plain, with one
// required integer digit and two decimals, one of them required.
NumberPattern AnalysePattern(QStringView text)
{
    NumberPattern pattern;
    pattern.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // This is checked before quotes are handled, so a quote, any other literal or a second
        // point sends the pattern through LayOut.
        pattern.plain = pattern.plain && (c == u'0' || c == u'#' || (c == u'.' && !afterPoint));
        if (IsQuote(c)) {
            const qsizetype close = text.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the section literal.
            i = close < 0 ? text.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++pattern.decimals;
                if (c == u'0')
                    pattern.minDecimals = pattern.decimals;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = pattern.integerPlaces;
                ++pattern.integerPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            pattern.grouping = true;
        }
    }
    // Without an integer '0', minInteger stays 0 and no integer digit is forced, so 0.5 with
    // "#.##" comes out as ",5".
    if (firstZero >= 0)
        pattern.minInteger = pattern.integerPlaces - firstZero;
    return pattern;
}

// Sections split at ';' outside quotes; at most three are used.
int SplitSections(QStringView format, QStringView (&sections)[3])
{
    int count = 0;
    qsizetype start = 0;
    // The loop runs one past the end so that the last section is closed there; an unclosed quote
    // jumps to the last character for the same reason. Sections after a third ';' are dropped. For
    // example, "0.00;(0.00);'-'" gives three sections, and "0;" gives two, the second one empty.
    for (qsizetype i = 0; i <= format.size(); ++i) {
        if (i < format.size() && IsQuote(format[i])) {
            const qsizetype close = format.indexOf(format[i], i + 1);
            i = close < 0 ? format.size() - 1 : close;
        } else if (i == format.size() || format[i] == u';') {
            sections[count++] = format.sliced(start, i - start);
            start = i + 1;
            if (count == 3)
                break;
        }
    }
    return count;
}

// The absolute value rounded half away from zero at `decimals` places on its
// 15-digit decimal text: integer digits without leading zeros (empty for 0)
// and exactly `decimals` fraction digits.
struct RoundedDecimal {
    std::string integer;
    std::string fraction;

    // True when the integer is empty and the fraction is empty or all zeros, that is, when the
    // value rounds to nothing at these places.
    bool IsZero() const { return integer.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// Tries the cheap ways first: whole numbers below 10^15, then values that are exactly a decimal of
// one to eight places. Everything else is rounded on Digits15's text.
RoundedDecimal RoundDecimal(double absValue, int decimals)
{
    // A whole number's text is its digits: lot numbers, codes, most
    // quantities and every zero take this way.
    if (absValue < 1e15 && absValue == std::trunc(absValue)) {
        RoundedDecimal out;
        if (absValue >= 1)
            out.integer = std::to_string(static_cast<long long>(absValue));
        // The fraction always has exactly `decimals` characters, and for zero the integer stays
        // empty.
        out.fraction.assign(static_cast<std::size_t>(decimals), '0');
        return out;
    }
    // The double nearest to a decimal of at most `decimals` places (a price,
    // a quantity) has that decimal as its 15-digit text: it is written from
    // the scaled integer.
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals > 0 && decimals < static_cast<int>(std::size(kScales))) {
        const double scale = kScales[decimals];
        const double scaled = std::round(absValue * scale);
        // This holds only when dividing back gives the same double, so the scaled integer is the
        // decimal the value stands for. For example, 12.34 at 2 places scales to 1234, and
        // 1234/100 is 12.34 again, giving integer "12" and fraction "34". 12.345 does not divide
        // back, so it takes the digit path.
        if (scaled < 1e15 && scaled / scale == absValue) {
            const auto whole = static_cast<long long>(scaled);
            const auto unit = static_cast<long long>(scale);
            RoundedDecimal out;
            if (whole >= unit)
                out.integer = std::to_string(whole / unit);
            const std::string fraction = std::to_string(whole % unit);
            // Leading fraction zeros are restored: 0.05 at 2 places gives whole 5, which is below
            // the unit 100, so there are no integer digits and the fraction is "05".
            out.fraction.assign(static_cast<std::size_t>(decimals) - fraction.size(), '0');
            out.fraction += fraction;
            return out;
        }
    }
    const Digits15 d = ToDigits15(absValue);
    // pointPosition counts the digits before the decimal point and is zero or negative below 1.
    // cut is the index of the first digit dropped.
    int pointPosition = d.exponent + 1;
    const int cut = pointPosition + decimals;
    std::string kept;
    if (cut >= SignificantDigits) {
        kept.assign(d.digits, SignificantDigits);
    } else if (cut >= 0) {
        kept.assign(d.digits, static_cast<std::size_t>(cut));
        if (d.digits[cut] >= '5') {
            auto digit = kept.rbegin();
            while (digit != kept.rend() && *digit == '9')
                *digit++ = '0';
            if (digit == kept.rend()) {
                kept.insert(kept.begin(), '1');
                ++pointPosition;
            } else {
                ++*digit;
            }
        }
    }

    // Positions outside the kept digits read as '0', which pads both sides of the point.
    const auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(kept.size()) ? kept[index] : '0';
    };
    RoundedDecimal out;
    // Leading zeros are dropped, so values below 1 leave the integer empty.
    for (int i = 0; i < pointPosition; ++i) {
        const char c = digitAt(i);
        if (!out.integer.empty() || c != '0')
            out.integer.push_back(c);
    }
    for (int i = 0; i < decimals; ++i)
        out.fraction.push_back(digitAt(pointPosition + i));
    return out;
}

// Walks the pattern and writes the value in place of its placeholders. Quoted and other literal
// characters are copied, ',' only switches grouping on, and the first '.' becomes the decimal
// comma when decimals are shown. For example, "#,##0.00" with 1234567.5: the first placeholder
// writes "1.234.", the other three write "567", and then ",50" follows, giving "1.234.567,50".
void LayOut(const NumberPattern& pattern, const RoundedDecimal& number, bool minus, QString& out)
{
    std::string digits = number.integer;
    if (static_cast<int>(digits.size()) < pattern.minInteger)
        digits.insert(0, pattern.minInteger - digits.size(), '0');
    const int digitCount = static_cast<int>(digits.size());

    // Decimals are shown down to the last non-zero one but never fewer than the required ones.
    // With "#,##0.0#", 1.5 shows "1,5" and 1.25 shows "1,25".
    int shownDecimals = pattern.minDecimals;
    const auto lastNonZero = number.fraction.find_last_not_of('0');
    if (lastNonZero != std::string::npos && static_cast<int>(lastNonZero) + 1 > shownDecimals)
        shownDecimals = static_cast<int>(lastNonZero) + 1;

    out.reserve(out.size() + pattern.text.size() + digitCount + 8);
    if (minus)
        out.append(u'-');

    int next = 0;   // next integer digit to write
    // Writes digits through index last, putting a '.' after a digit whenever a positive multiple
    // of three digits remains. Where the ',' stood in the pattern makes no difference.
    const auto writeIntegerDigitsUpTo = [&](int last) {
        for (; next <= last; ++next) {
            out.append(QLatin1Char(digits[next]));
            const int remaining = digitCount - 1 - next;
            if (pattern.grouping && remaining > 0 && remaining % 3 == 0)
                out.append(u'.');
        }
    };

    QStringView text = pattern.text;
    bool afterPoint = false;
    int integerPlace = 0;
    int decimalPlace = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsQuote(c)) {
            const qsizetype close = text.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? text.size() : close;
            out.append(text.sliced(i + 1, end - i - 1));
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (decimalPlace < shownDecimals)
                    out.append(QLatin1Char(number.fraction[decimalPlace]));
                ++decimalPlace;
            } else {
                // Digits beyond the placeholders all go at the first one.
                writeIntegerDigitsUpTo(digitCount - pattern.integerPlaces + integerPlace);
                ++integerPlace;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                // Any integer digits left are written here, so a pattern without integer
                // placeholders, such as ".00", still shows them: 12.5 gives "12,50". A second '.'
                // is dropped.
                writeIntegerDigitsUpTo(digitCount - 1);
                if (shownDecimals > 0)
                    out.append(u',');
                afterPoint = true;
            }
        } else if (c != u',') {
            // Unquoted literals, such as the parentheses of a negative section, are copied as they
            // stand. A pattern with no placeholders writes only its literals, so "'-'" writes a
            // dash.
            out.append(c);
        }
    }
}

// A format's sections, analysed once per thread for the formats used last:
// a writer formats many numbers with the same few.
struct AnalysedFormat {
    QString format;
    // These are views into this entry's own copy of format, so they stay valid only until that
    // string is reassigned; Analysed rebuilds them together with it.
    QStringView sections[3];
    NumberPattern patterns[3];
    int count = 0;
};

// A four-entry cache per thread, looked up by exact text and refilled round-robin, so each new
// format replaces the oldest entry. The reference returned lasts until four more misses on this
// thread, and AppendFormatted uses it at once. Entries with count 0 have never been filled.
const AnalysedFormat& Analysed(const QString& format)
{
    thread_local std::array<AnalysedFormat, 4> recent;
    thread_local std::size_t next = 0;
    for (const AnalysedFormat& analysed : recent) {
        if (analysed.count > 0 && format == analysed.format)
            return analysed;
    }
    AnalysedFormat& analysed = recent[next];
    next = (next + 1) % recent.size();
    analysed.format = format;
    analysed.count = SplitSections(analysed.format, analysed.sections);
    for (int i = 0; i < analysed.count; ++i)
        analysed.patterns[i] = AnalysePattern(analysed.sections[i]);
    return analysed;
}

void AppendAscii(QString& out, std::string_view text)
{
    out.append(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

void AppendAscii(std::string& out, std::string_view text)
{
    out.append(text);
}

void AppendText(QString& out, const QString& text)
{
    out.append(text);
}

void AppendText(std::string& out, const QString& text)
{
    // The std::string output receives the text as Latin-1 bytes.
    out.append(text.toLatin1().constData());
}

void AppendLaidOut(QString& out, const NumberPattern& pattern, const RoundedDecimal& number, bool minus)
{
    LayOut(pattern, number, minus, out);
}

void AppendLaidOut(std::string& out, const NumberPattern& pattern, const RoundedDecimal& number, bool minus)
{
    // The text is laid out into a QString first and then converted, so both outputs share one
    // LayOut.
    QString text;
    LayOut(pattern, number, minus, text);
    AppendText(out, text);
}

template <typename Text>
void AppendFormatted(Text& out, const QString& format, double value)
{
    if (format.isEmpty()) {
        AppendText(out, FloatToStr(value));
        return;
    }
    const AnalysedFormat& analysed = Analysed(format);

    // A negative value with its own section is written by that section,
    // which carries its own sign; a value that rounds to zero takes the zero
    // section if there is one, and never shows a minus.
    const bool negative = value < 0;
    // Take "#,##0.00;(#,##0.00);'-'". -5 takes section 1 and gives "(5,00)" with no minus, and
    // 0.001 rounds to zero and takes section 2, giving "-". With the single section "0.00", -0.001
    // gives "0,00".
    int section = negative && analysed.count > 1 && !analysed.sections[1].isEmpty() ? 1 : 0;
    RoundedDecimal number = RoundDecimal(std::fabs(value), analysed.patterns[section].decimals);
    if (number.IsZero()) {
        section = analysed.count > 2 && !analysed.sections[2].isEmpty() ? 2 : 0;
        // The value is rounded again with the chosen section's decimals, so the zero section's own
        // places are the ones shown.
        number = RoundDecimal(0, analysed.patterns[section].decimals);
    }
    const NumberPattern& pattern = analysed.patterns[section];
    const bool minus = negative && section == 0 && !number.IsZero();
    // A plain pattern has no literals or grouping, so the sign, digits and comma are written
    // directly without walking the pattern. With "0.0#", 2 gives "2,0" and 2.25 gives "2,25".
    if (!pattern.plain) {
        AppendLaidOut(out, pattern, number, minus);
        return;
    }
    // Placeholders only: the sign, the integer digits padded to the
    // required ones, and the fraction down to its last non-zero digit but
    // not below the required decimals.
    if (minus)
        AppendAscii(out, "-");
    if (static_cast<int>(number.integer.size()) < pattern.minInteger)
        AppendAscii(out, std::string(static_cast<std::size_t>(pattern.minInteger) - number.integer.size(), '0'));
    AppendAscii(out, number.integer);
    const auto lastNonZero = number.fraction.find_last_not_of('0');
    const std::size_t shown = std::max(static_cast<std::size_t>(pattern.minDecimals),
                                       lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
    if (shown > 0) {
        AppendAscii(out, ",");
        AppendAscii(out, std::string_view(number.fraction).substr(0, shown));
    }
}

} // namespace

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    const Digits15 d = ToDigits15(std::fabs(value));
    const int length = d.Length();

    QString out;
    out.reserve(24);
    if (value < 0)
        out.append(u'-');
    // Past Length() a digit reads as '0', so integer places beyond the stored digits print as
    // zeros.
    const auto digit = [&](int index) { return QLatin1Char(index < length ? d.digits[index] : '0'); };
    if (d.exponent < -4 || d.exponent >= SignificantDigits) {
        out.append(QLatin1Char(d.digits[0]));
        if (length > 1) {
            out.append(u',');
            for (int i = 1; i < length; ++i)
                out.append(QLatin1Char(d.digits[i]));
        }
        out.append(u'E');
        AppendInt(out, d.exponent);
    } else if (d.exponent < 0) {
        out.append(u"0,");
        // "0," is followed by -exponent - 1 zeros, so exponent -2 gives "0,0" before the digits.
        for (int i = -1; i > d.exponent; --i)
            out.append(u'0');
        for (int i = 0; i < length; ++i)
            out.append(QLatin1Char(d.digits[i]));
    } else {
        for (int i = 0; i <= d.exponent; ++i)
            out.append(digit(i));
        // A comma appears only when digits remain past the integer places, so 1200 prints with
        // none.
        if (length > d.exponent + 1) {
            out.append(u',');
            for (int i = d.exponent + 1; i < length; ++i)
                out.append(QLatin1Char(d.digits[i]));
        }
    }
    return out;
}

QString FormatFloat(const QString& format, double value)
{
    QString out;
    AppendFormatFloat(out, format, value);
    return out;
}

void AppendFormatFloat(QString& out, const QString& format, double value)
{
    AppendFormatted(out, format, value);
}

void AppendFormatFloat(std::string& out, const QString& format, double value)
{
    AppendFormatted(out, format, value);
}

// Unlike TryStrToFloat, failure raises EConvertError quoting the text.
double StrToFloat(QStringView text)
{
    double value = 0;
    if (!ParseFloat(text, value))
        ConvertError("'%1' is not a valid floating point value", text.toString());
    return value;
}

bool TryStrToFloat(QStringView text, double& value)
{
    return ParseFloat(text, value);
}

int StrToInt(QStringView text)
{
    int value = 0;
    if (!ParseInt(text, value))
        ConvertError("'%1' is not a valid integer value", text.toString());
    return value;
}

// value is left untouched on failure.
bool TryStrToInt(QStringView text, int& value)
{
    return ParseInt(text, value);
}

// Spaces around the date are allowed; anything else after it, including a time, throws.
QDate StrToDate(const QString& text)
{
    Scanner scanner(text);
    QDate date;
    scanner.SkipBlanks();
    const bool ok = ScanDate(scanner, date);
    scanner.SkipBlanks();
    if (!ok || !scanner.AtEnd())
        ConvertError("'%1' is not a valid date", text);
    return date;
}

QDateTime StrToDateTime(const QString& text)
{
    Scanner scanner(text);
    QDate date;
    QTime time(0, 0);
    scanner.SkipBlanks();
    bool ok = ScanDate(scanner, date);
    // The time must be separated from the date by at least one space. A date alone, or one
    // followed only by spaces, keeps midnight.
    if (ok && scanner.Accept(u' ')) {
        scanner.SkipBlanks();
        if (!scanner.AtEnd())
            ok = ScanTime(scanner, time);
    }
    scanner.SkipBlanks();
    if (!ok || !scanner.AtEnd())
        ConvertError("'%1' is not a valid date and time", text);
    // Kept free of time zones: a wall-clock time that a daylight saving
    // change skips must still exist.
    return QDateTime(date, time, Qt::UTC);
}

QString DateToStr(QDate date)
{
    if (!date.isValid())
        return QString();
    QString out;
    out.reserve(10);
    AppendTwoDigits(out, date.day());
    out.append(u'/');
    AppendTwoDigits(out, date.month());
    out.append(u'/');
    const int year = date.year();
    // Years 0 to 999 are padded to four digits, so year 5 writes "0005"; negative years keep their
    // minus and get no padding.
    if (year >= 0 && year < 1000)
        out.append(QString(year < 10 ? 3 : year < 100 ? 2 : 1, u'0'));
    AppendInt(out, year);
    return out;
}

QString DateTimeToStr(const QDateTime& dateTime)
{
    QString out = DateToStr(dateTime.date());
    const QTime time = dateTime.time();
    // Midnight is left out, and so are fractions of a second: a date at 00:00 is written as the
    // date alone, which StrToDateTime reads back as midnight.
    if (time.isValid() && time.msecsSinceStartOfDay() != 0) {
        out.append(u' ');
        AppendTwoDigits(out, time.hour());
        out.append(u':');
        AppendTwoDigits(out, time.minute());
        out.append(u':');
        AppendTwoDigits(out, time.second());
    }
    return out;
}

// A number counts by its digits: any non-zero digit gives true, while "0", "-0" or "000" give
// false, with spaces allowed around it. Otherwise the whole text must be "true" or "false" in any
// case and with no spaces. value is left untouched on failure.
bool TryStrToBool(const QString& text, bool& value)
{
    Scanner scanner(text);
    scanner.SkipBlanks();
    if (!scanner.Accept(u'-'))
        scanner.Accept(u'+');
    if (scanner.AtDigit()) {
        bool nonZero = false;
        while (scanner.AtDigit())
            nonZero = scanner.NextDigit() != '0' || nonZero;
        scanner.SkipBlanks();
        if (!scanner.AtEnd())
            return false;
        value = nonZero;
        return true;
    }
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}
