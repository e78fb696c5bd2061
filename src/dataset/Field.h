#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;

enum class TFieldType {
    ftString,      // 8-bit text (Windows-1252) of a maximum length
    ftWideString,  // Unicode text of a maximum length
    ftInteger,
    ftSmallint,
    ftFloat,
    ftDate,
    ftDateTime,
    ftBoolean,     // text forms "1" and "0"
    ftMemo,        // Unicode text without a length limit
};

enum class TFieldKind { fkData, fkCalculated };

// One column of an in-memory table. It reads and writes the table's active
// record: the row being edited, the current row, or the row a calculation
// or filter rule is looking at.
class TField {
public:
    TField(TDataSet& dataSet, int index, QString name, TFieldType type, int size, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    bool IsCalculated() const { return kind_ == TFieldKind::fkCalculated; }
    bool IsText() const;
    bool IsNumeric() const;
    int Size() const { return size_; }

    QString DisplayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    TField& SetDisplayLabel(const QString& label);
    const QString& DisplayFormat() const { return displayFormat_; }
    TField& SetDisplayFormat(const QString& format);
    const QString& EditFormat() const { return editFormat_; }
    TField& SetEditFormat(const QString& format);
    // "mask;save literals;blank", e.g. "99.999.999/9999-99;0; ".
    const QString& EditMask() const { return editMask_; }
    TField& SetEditMask(const QString& mask);

    bool IsNull() const;
    QVariant Value() const;
    // Null reads as empty text and as 0.
    QString AsString() const;
    // A value of this field as AsString writes it; touches nothing else, so
    // several threads may call it on stored values.
    QString TextOf(const QVariant& value) const;
    int AsInteger() const;
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    // The value as shown: through the display format, or the edit mask for
    // text.
    QString DisplayText() const;
    // The value as offered for editing: through the edit format.
    QString Text() const;

    // Assignments convert to the field's type; an empty text makes a
    // numeric or date field null but leaves a text field holding "".
    void SetValue(const QVariant& value);
    void SetAsString(const QString& text);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsDate(QDate value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBoolean(bool value);
    void SetText(const QString& text) { SetAsString(text); }
    void Clear();

    // Sees the new value; raising refuses it and the old value stays.
    std::function<void(TField&)> OnValidate;
    // After every stored change, whoever stores it.
    std::function<void(TField&)> OnChange;
    // A value typed into an editor and refused empties the field rather
    // than leave the old one: a person's document number must not stay
    // under another person's name.
    bool EsvaziarSeRecusado = false;

    // The value converted to this field's stored form, without storing it.
    QVariant Convert(const QVariant& value) const;
    QVariant ConvertText(const QString& text) const;

private:
    QString FormatNumber(const QString& format) const;
    // The text cut to the field's length; refused when it cannot be stored.
    QVariant ConvertedText(QString text) const;

    TDataSet& dataSet_;
    int index_;
    QString name_;
    TFieldType type_;
    int size_;
    TFieldKind kind_;
    QString displayLabel_;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
};
