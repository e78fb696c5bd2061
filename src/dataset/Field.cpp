/*
 * Reads and writes one column of the data set's active record. Every read goes through ReadCell or
 * CellIsNull and every write through WriteCell, so the field holds only its description and
 * formats. Reads turn the stored QVariant into the asked type, with null giving empty text, 0,
 * false or an invalid date. Writes pass through Convert or ConvertText, which cut, check and
 * range-test the value into its stored form before anything is written. TextOf gives the plain
 * text, and DisplayText and Text lay a format or the edit mask over it.
 */
#include "Field.h"

#include "Conversions.h"
#include "Cp1252.h"
#include "DataSet.h"
#include "EditMask.h"
#include "Errors.h"


#include <cmath>
#include <limits>

namespace {

// Date-times are kept free of any time zone: a midnight that a daylight
// saving change skips must still exist.
QDateTime Unzoned(QDate date, QTime time)
{
    // Built with Qt::UTC, the given date and time come back unchanged whatever the machine's zone;
    // Convert rebuilds every stored date-time this way.
    return QDateTime(date, time, Qt::UTC);
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TField::TField(TDataSet& dataSet, int index, QString name, TFieldType type, int size, TFieldKind kind)
    : dataSet_(dataSet), index_(index), name_(std::move(name)), type_(type), size_(size), kind_(kind)
{
}

bool TField::IsText() const
{
    return type_ == TFieldType::ftString || type_ == TFieldType::ftWideString || type_ == TFieldType::ftMemo;
}

bool TField::IsNumeric() const
{
    return type_ == TFieldType::ftInteger || type_ == TFieldType::ftSmallint || type_ == TFieldType::ftFloat;
}

TField& TField::SetDisplayLabel(const QString& label)
{
    displayLabel_ = label;
    return *this;
}

TField& TField::SetDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    return *this;
}

TField& TField::SetEditFormat(const QString& format)
{
    editFormat_ = format;
    return *this;
}

TField& TField::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    return *this;
}

// ---- reading ----

QVariant TField::Value() const
{
    return dataSet_.ReadCell(*this);
}

bool TField::IsNull() const
{
    return dataSet_.CellIsNull(*this);
}

QString TField::AsString() const
{
    return TextOf(Value());
}

QString TField::TextOf(const QVariant& value) const
{
    // An invalid variant stands for null and yields empty text whatever the field's type.
    if (!value.isValid())
        return QString();
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        return value.toString();
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        return QString::number(value.toInt());
    case TFieldType::ftFloat:
        return FloatToStr(value.toDouble());
    case TFieldType::ftDate:
        return DateToStr(value.toDate());
    case TFieldType::ftDateTime:
        return DateTimeToStr(value.toDateTime());
    case TFieldType::ftBoolean:
        return BooleanText(value.toBool());
    }
    return QString();
}

int TField::AsInteger() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return 0;
    switch (type_) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        return value.toInt();
    case TFieldType::ftFloat:
        // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(std::lround(value.toDouble()));
    case TFieldType::ftBoolean:
        return value.toBool() ? 1 : 0;
    default:
        return StrToInt(AsString());
    }
}

double TField::AsFloat() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return 0.0;
    switch (type_) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftFloat:
        return value.toDouble();
    case TFieldType::ftBoolean:
        return value.toBool() ? 1.0 : 0.0;
    default:
        return StrToFloat(AsString());
    }
}

QDate TField::AsDate() const
{
    return AsDateTime().date();
}

QDateTime TField::AsDateTime() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return QDateTime();
    switch (type_) {
    case TFieldType::ftDate:
        // A date reads as midnight of that day, unzoned like every stored date-time.
        return Unzoned(value.toDate(), QTime(0, 0));
    case TFieldType::ftDateTime:
        return value.toDateTime();
    default:
        return StrToDateTime(AsString());
    }
}

bool TField::AsBoolean() const
{
    const QVariant value = Value();
    if (!value.isValid())
        return false;
    if (type_ == TFieldType::ftBoolean)
        return value.toBool();
    if (IsNumeric())
        return value.toDouble() != 0.0;
    bool result = false;
    // Other types must hold a text TryStrToBool accepts; anything else raises EConvertError.
    if (!TryStrToBool(AsString(), result))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(AsString()));
    return result;
}

QString TField::FormatNumber(const QString& format) const
{
    // An empty format falls back to the plain text; otherwise the value goes through AsFloat, so
    // an integer 1234 under "#,##0.00" is formatted as a float.
    return format.isEmpty() ? AsString() : FormatFloat(format, AsFloat());
}

QString TField::DisplayText() const
{
    if (IsNull())
        return QString();
    // Numeric fields use only the display format and text fields only the mask; dates and booleans
    // show their plain text.
    if (IsNumeric())
        return FormatNumber(displayFormat_);
    if (IsText() && !editMask_.isEmpty())
        return FormatMaskText(editMask_, AsString());
    return AsString();
}

QString TField::Text() const
{
    if (IsNull())
        return QString();
    // The edit format wins and the display format stands in when it is empty; unlike DisplayText,
    // no edit mask is laid over text here.
    if (IsNumeric())
        return FormatNumber(editFormat_.isEmpty() ? displayFormat_ : editFormat_);
    return AsString();
}

// ---- writing ----

QVariant TField::ConvertedText(QString text) const
{
    // A size of 0 or less means no limit, and memos are never cut: with size 5, "abcdefg" is
    // stored as "abcde".
    if (type_ != TFieldType::ftMemo && size_ > 0 && text.size() > size_)
        text.truncate(size_);
    // Only 8-bit text is checked against Windows-1252, and after the cut, so only the kept part
    // counts.
    if (type_ == TFieldType::ftString)
        Cp1252::CheckEncodable(text, DisplayLabel());
    return QVariant(std::move(text));
}

QVariant TField::ConvertText(const QString& text) const
{
    if (IsText())
        return ConvertedText(text);
    // An empty text empties a numeric, date or boolean field.
    if (text.isEmpty())
        return QVariant();
    switch (type_) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        // Going back through Convert range-tests the parsed number, so "40000" in a smallint field
        // is refused just as the integer 40000 would be.
        return Convert(QVariant(StrToInt(text)));
    case TFieldType::ftFloat:
        return QVariant(StrToFloat(text));
    case TFieldType::ftDate:
        return QVariant(StrToDate(text));
    case TFieldType::ftDateTime:
        return Convert(QVariant(StrToDateTime(text)));
    case TFieldType::ftBoolean:
        // Only the exact texts "1" and "0" are taken; "true" or " 1" raises EConvertError.
        if (text == QLatin1String("1") || text == QLatin1String("0"))
            return QVariant(text == QLatin1String("1"));
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    default:
        return QVariant();
    }
}

QVariant TField::Convert(const QVariant& value) const
{
    if (!value.isValid())
        return QVariant();
    // Text given to a non-text field goes on to ConvertText, which for whole numbers comes back
    // here with an int, so the two never loop.
    const bool isText = value.typeId() == QMetaType::QString;
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        if (value.typeId() == QMetaType::Double)
            return ConvertedText(FloatToStr(value.toDouble()));
        if (value.typeId() == QMetaType::Bool)
            return ConvertedText(BooleanText(value.toBool()));
        return ConvertedText(value.toString());
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint: {
        if (isText)
            return ConvertText(value.toString());
        const double number = value.toDouble();
        const double low = type_ == TFieldType::ftSmallint ? -32768.0 : double(std::numeric_limits<int>::min());
        const double high = type_ == TFieldType::ftSmallint ? 32767.0 : double(std::numeric_limits<int>::max());
        // The negated test also refuses NaN, which fails every comparison. Example: 40000 for a
        // smallint is above 32767 and raises EDatabaseError naming the field and the range.
        if (!(number >= low && number <= high))
            throw EDatabaseError(QStringLiteral("O valor %1 não é válido para o campo %2. O intervalo permitido é de %3 a %4.")
                                     .arg(FloatToStr(number), name_, QString::number(low, 'f', 0),
                                          QString::number(high, 'f', 0)));
        // Only in-range values get here, and they are rounded, not cut: 12.6 stores 13.
        return QVariant(static_cast<int>(std::llround(number)));
    }
    case TFieldType::ftFloat:
        return isText ? ConvertText(value.toString()) : QVariant(value.toDouble());
    case TFieldType::ftDate:
        if (isText)
            return ConvertText(value.toString());
        // A date-time given to a date field keeps only its date.
        return QVariant(value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
    case TFieldType::ftDateTime:
        if (isText)
            return ConvertText(value.toString());
        if (value.typeId() == QMetaType::QDate)
            return QVariant(Unzoned(value.toDate(), QTime(0, 0)));
        // The wall-clock date and time are kept and the zone dropped: a local 10:00 is stored as
        // 10:00 UTC.
        return QVariant(Unzoned(value.toDateTime().date(), value.toDateTime().time()));
    case TFieldType::ftBoolean:
        if (isText)
            return ConvertText(value.toString());
        return QVariant(value.toBool());
    }
    return QVariant();
}

void TField::SetValue(const QVariant& value)
{
    // The value is converted before WriteCell is called, so a conversion that raises leaves the
    // cell untouched.
    dataSet_.WriteCell(*this, Convert(value));
}

void TField::SetAsString(const QString& text)
{
    dataSet_.WriteCell(*this, ConvertText(text));
}

void TField::SetAsInteger(int value)
{
    SetValue(QVariant(value));
}

void TField::SetAsFloat(double value)
{
    SetValue(QVariant(value));
}

void TField::SetAsDate(QDate value)
{
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

void TField::SetAsDateTime(const QDateTime& value)
{
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

void TField::SetAsBoolean(bool value)
{
    SetValue(QVariant(value));
}

void TField::Clear()
{
    // An invalid variant passes Convert unchanged and is written as null.
    SetValue(QVariant());
}
