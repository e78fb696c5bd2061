#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <string>

// Text and number conversions with Brazilian separators: decimal comma,
// thousands point, dates as dd/mm/yyyy. A text that does not convert raises
// EConvertError with the established texts:
//   "'%s' is not a valid floating point value"
//   "'%s' is not a valid integer value"
//   "'%s' is not a valid date"
//   "'%s' is not a valid date and time"

// General form with 15 significant digits, trailing zeros dropped, no
// thousands separator; scientific ("5E-5", "1,5E20") below 0,0001 or with
// more than 15 integer digits.
QString FloatToStr(double value);

// Number patterns: '0' digit, '#' optional digit, the first '.' marks the
// decimal point, a ',' anywhere turns thousands grouping on, quoted text
// ('...' or "...") is literal, up to three ';'-separated sections
// (positive;negative;zero). Rounds half away from zero on the value's
// 15-significant-digit decimal text. An empty pattern gives FloatToStr.
QString FormatFloat(const QString& format, double value);
// The same text appended, for a writer that formats many numbers; into
// bytes, as Latin-1.
void AppendFormatFloat(QString& out, const QString& format, double value);
void AppendFormatFloat(std::string& out, const QString& format, double value);

double StrToFloat(QStringView text);
bool TryStrToFloat(QStringView text, double& value);

int StrToInt(QStringView text);
bool TryStrToInt(QStringView text, int& value);

// d/m/yyyy, day and month with one or two digits; a two-digit year is 20yy.
QDate StrToDate(const QString& text);
// A date, optionally followed by " hh:mm" or " hh:mm:ss". The result is in
// UTC, that is free of time zones, so that every wall-clock time exists.
QDateTime StrToDateTime(const QString& text);
// An invalid date gives an empty text.
QString DateToStr(QDate date);
// The date, then " hh:mm:ss" when the time of day is not midnight.
QString DateTimeToStr(const QDateTime& dateTime);

// "0" is false; any other whole number, "1" included, is true; "true" and
// "false" in any letter case are accepted too. Returns false when the text
// does not convert.
bool TryStrToBool(const QString& text, bool& value);
