#pragma once

#include "Field.h"
#include "TextArena.h"

#include <QByteArrayView>
#include <QVariant>

#include <cstdint>
#include <unordered_map>
#include <vector>

// The posted values of one field, row by row, in the field's own form:
// numbers, dates and flags as eight plain bytes a row, texts as
// Windows-1252 bytes in one block for the whole column, so that a row
// costs no allocation of its own. A value that form cannot hold (a text
// with a character the code page lacks, an invalid date) is kept aside as
// it was given. Rows are numbered by the table; a released row keeps its
// number, holding null.
class TColumn {
public:
    explicit TColumn(TFieldType type) : type_(type) {}

    void Reserve(int rows);
    int Rows() const { return static_cast<int>(cells_.size()); }
    void Clear();

    // A new row at the end.
    void Append(const QVariant& value);
    void AppendNull();
    // Of a text column: bytes already in Windows-1252.
    void AppendBytes(QByteArrayView bytes);
    // Of a float or integer column.
    void AppendNumber(double value);

    // A value already converted to the field's type, or null.
    void Set(int row, const QVariant& value);

    QVariant Value(int row) const;
    bool IsNull(int row) const { return state_[static_cast<size_t>(row)] == kNull; }
    // The number of a numeric, date or boolean row, as QVariant::toDouble
    // gives it; 0 when null.
    double Number(int row) const
    {
        const size_t index = static_cast<size_t>(row);
        if (state_[index] == kPlain && !IsTextType())
            return type_ == TFieldType::ftFloat ? cells_[index].real : static_cast<double>(cells_[index].integer);
        return state_[index] == kAside ? AsideNumber(row) : 0.0;
    }
    // The Windows-1252 bytes of a text row; false when it is null or kept
    // aside. Valid until the column next changes.
    bool Bytes(int row, QByteArrayView& bytes) const
    {
        const size_t index = static_cast<size_t>(row);
        if (state_[index] != kPlain || !IsTextType())
            return false;
        bytes = texts_.At(cells_[index].text.offset, cells_[index].text.length);
        return true;
    }

private:
    enum State : std::uint8_t { kPlain, kNull, kAside };
    union Cell {
        double real;
        std::int64_t integer;
        struct {
            std::uint32_t offset;
            std::uint32_t length;
        } text;
    };

    bool IsTextType() const
    {
        return type_ == TFieldType::ftString || type_ == TFieldType::ftWideString || type_ == TFieldType::ftMemo;
    }
    double AsideNumber(int row) const;
    // The plain form of a value of the field's type; false when it has none.
    bool Plain(const QVariant& value, Cell& cell);
    // Stores the bytes in the block, sharing those of the previous text
    // when they are the same: lot names, units and flags repeat row after
    // row.
    bool Place(QByteArrayView bytes, Cell& cell);
    // Whether the bytes are those of the text placed last, of the same length.
    bool SameBytes(QByteArrayView bytes) const;
    void Forget(int row);
    void CompactIfWasteful();

    TFieldType type_;
    std::vector<Cell> cells_;
    std::vector<State> state_;
    TTextArena texts_;
    Cell lastText_{};
    bool hasLastText_ = false;
    // Bytes of the block no row points at any more (an upper bound: a
    // shared text may be counted more than once).
    std::size_t waste_ = 0;
    std::unordered_map<int, QVariant> aside_;
};
