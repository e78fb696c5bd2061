#include "Column.h"

#include "Cp1252.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Below this much, wasted text is not worth a pass over the column.
constexpr std::size_t kWasteWorthCompacting = 1 << 20;

} // namespace

bool TColumn::IsTextType() const
{
    return type_ == TFieldType::ftString || type_ == TFieldType::ftWideString || type_ == TFieldType::ftMemo;
}

void TColumn::Clear()
{
    cells_.clear();
    state_.clear();
    texts_.clear();
    aside_.clear();
    hasLastText_ = false;
    waste_ = 0;
}

void TColumn::AppendNull()
{
    cells_.push_back({});
    state_.push_back(kNull);
}

void TColumn::Append(const QVariant& value)
{
    AppendNull();
    Set(static_cast<int>(cells_.size()) - 1, value);
}

void TColumn::AppendBytes(QByteArrayView bytes)
{
    Cell cell{};
    const bool placed = Place(bytes, cell);
    cells_.push_back(cell);
    state_.push_back(placed ? kPlain : kAside);
    if (!placed)
        aside_.emplace(static_cast<int>(cells_.size()) - 1, QVariant(Cp1252::Decode(bytes)));
}

void TColumn::AppendNumber(double value)
{
    Cell cell{};
    if (type_ == TFieldType::ftFloat)
        cell.real = value;
    else
        cell.integer = static_cast<std::int64_t>(value);
    cells_.push_back(cell);
    state_.push_back(kPlain);
}

bool TColumn::Place(QByteArrayView bytes, Cell& cell)
{
    if (hasLastText_ && lastText_.text.length == static_cast<std::uint64_t>(bytes.size())
        && (bytes.isEmpty()
            || std::memcmp(texts_.data() + lastText_.text.offset, bytes.data(), static_cast<size_t>(bytes.size())) == 0)) {
        cell = lastText_;
        return true;
    }
    if (texts_.size() + static_cast<size_t>(bytes.size()) > std::numeric_limits<std::uint32_t>::max())
        return false;
    cell.text.offset = static_cast<std::uint32_t>(texts_.size());
    cell.text.length = static_cast<std::uint32_t>(bytes.size());
    texts_.insert(texts_.end(), bytes.begin(), bytes.end());
    lastText_ = cell;
    hasLastText_ = true;
    return true;
}

bool TColumn::Plain(const QVariant& value, Cell& cell)
{
    const int typeId = value.typeId();
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo: {
        if (typeId != QMetaType::QString)
            return false;
        const QString text = value.toString();
        if (Cp1252::FirstUnencodable(text) >= 0)
            return false;
        thread_local QByteArray bytes;
        bytes.truncate(0);
        Cp1252::AppendEncoded(bytes, text);
        return Place(bytes, cell);
    }
    case TFieldType::ftFloat:
        if (typeId != QMetaType::Double)
            return false;
        cell.real = value.toDouble();
        return true;
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        if (typeId != QMetaType::Int)
            return false;
        cell.integer = value.toInt();
        return true;
    case TFieldType::ftBoolean:
        if (typeId != QMetaType::Bool)
            return false;
        cell.integer = value.toBool() ? 1 : 0;
        return true;
    case TFieldType::ftDate:
        if (typeId != QMetaType::QDate || !value.toDate().isValid())
            return false;
        cell.integer = value.toDate().toJulianDay();
        return true;
    case TFieldType::ftDateTime: {
        if (typeId != QMetaType::QDateTime)
            return false;
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid() || moment.timeSpec() != Qt::UTC)
            return false;
        cell.integer = moment.toMSecsSinceEpoch();
        return true;
    }
    }
    return false;
}

void TColumn::Forget(int row)
{
    const size_t index = static_cast<size_t>(row);
    if (state_[index] == kAside)
        aside_.erase(row);
    else if (state_[index] == kPlain && IsTextType())
        waste_ += cells_[index].text.length;
    state_[index] = kNull;
}

void TColumn::Set(int row, const QVariant& value)
{
    const size_t index = static_cast<size_t>(row);
    if (IsTextType() && state_[index] == kPlain && value.typeId() == QMetaType::QString) {
        // Posting a row again leaves its untouched texts where they are.
        QByteArrayView current;
        Bytes(row, current);
        const QString text = value.toString();
        if (text.size() == current.size() && Cp1252::FirstUnencodable(text) < 0
            && Cp1252::Encode(text) == current)
            return;
    }
    Forget(row);
    if (!value.isValid()) {
        CompactIfWasteful();
        return;
    }
    Cell cell{};
    if (Plain(value, cell)) {
        cells_[index] = cell;
        state_[index] = kPlain;
    } else {
        aside_.insert_or_assign(row, value);
        state_[index] = kAside;
    }
    CompactIfWasteful();
}

QVariant TColumn::Value(int row) const
{
    const size_t index = static_cast<size_t>(row);
    if (state_[index] == kNull)
        return QVariant();
    if (state_[index] == kAside)
        return aside_.at(row);
    const Cell& cell = cells_[index];
    switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        return QVariant(Cp1252::Decode(QByteArrayView(texts_.data() + cell.text.offset, cell.text.length)));
    case TFieldType::ftFloat:
        return QVariant(cell.real);
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
        return QVariant(static_cast<int>(cell.integer));
    case TFieldType::ftBoolean:
        return QVariant(cell.integer != 0);
    case TFieldType::ftDate:
        return QVariant(QDate::fromJulianDay(cell.integer));
    case TFieldType::ftDateTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(cell.integer, Qt::UTC));
    }
    return QVariant();
}

double TColumn::Number(int row) const
{
    const size_t index = static_cast<size_t>(row);
    if (state_[index] != kPlain || IsTextType())
        return 0.0;
    return type_ == TFieldType::ftFloat ? cells_[index].real : static_cast<double>(cells_[index].integer);
}

bool TColumn::Bytes(int row, QByteArrayView& bytes) const
{
    const size_t index = static_cast<size_t>(row);
    if (state_[index] != kPlain || !IsTextType())
        return false;
    const Cell& cell = cells_[index];
    bytes = QByteArrayView(texts_.data() + cell.text.offset, cell.text.length);
    return true;
}

void TColumn::CompactIfWasteful()
{
    if (waste_ < kWasteWorthCompacting || waste_ < texts_.size() / 2)
        return;
    std::vector<char> kept;
    kept.reserve(texts_.size() - std::min(waste_, texts_.size()));
    hasLastText_ = false;
    for (size_t index = 0; index < cells_.size(); ++index) {
        if (state_[index] != kPlain)
            continue;
        Cell& cell = cells_[index];
        const char* from = texts_.data() + cell.text.offset;
        // Rows that shared a text in turn keep sharing it.
        if (hasLastText_ && lastText_.text.length == cell.text.length
            && (cell.text.length == 0 || std::memcmp(kept.data() + lastText_.text.offset, from, cell.text.length) == 0)) {
            cell = lastText_;
            continue;
        }
        cell.text.offset = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), from, from + cell.text.length);
        lastText_ = cell;
        hasLastText_ = true;
    }
    texts_ = std::move(kept);
    waste_ = 0;
}
