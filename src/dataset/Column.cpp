/*
 * Stores and reads the rows of one column. cells_ and state_ grow together, one entry per row;
 * Plain turns a value of the field's exact type into a cell, Place puts text bytes into the arena,
 * and anything without a plain form goes into aside_ keyed by row. Set forgets the old value
 * first, counting freed text bytes as waste, and CompactIfWasteful copies the live texts into a
 * fresh arena once the waste grows large.
 */
#include "Column.h"

#include "Cp1252.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

namespace {

// Below this much, wasted text is not worth a pass over the column.
constexpr std::size_t kWasteWorthCompacting = 1 << 20;

} // namespace

// hasLastText_ goes too: its offset would point into the emptied arena and Place would share it.
void TColumn::Clear()
{
    cells_.clear();
    state_.clear();
    texts_.Clear();
    aside_.clear();
    hasLastText_ = false;
    waste_ = 0;
}

void TColumn::Reserve(int rows)
{
    cells_.reserve(static_cast<size_t>(rows));
    state_.reserve(static_cast<size_t>(rows));
}

void TColumn::AppendNull()
{
    // The cell's contents are not read while its state is kNull.
    cells_.push_back({});
    state_.push_back(kNull);
}

void TColumn::Append(const QVariant& value)
{
    AppendNull();
    // The null row gives Set a row to write, and Forget has nothing to free there.
    Set(static_cast<int>(cells_.size()) - 1, value);
}

void TColumn::AppendBytes(QByteArrayView bytes)
{
    Cell cell{};
    const bool placed = Place(bytes, cell);
    cells_.push_back(cell);
    state_.push_back(placed ? kPlain : kAside);
    // When the arena refuses the bytes, the decoded text is kept aside so the row still reads
    // back.
    if (!placed)
        aside_.emplace(static_cast<int>(cells_.size()) - 1, QVariant(Cp1252::Decode(bytes)));
}

void TColumn::AppendNumber(double value)
{
    Cell cell{};
    // Any type but float keeps the value truncated toward zero: 3.9 is stored as 3.
    if (type_ == TFieldType::ftFloat)
        cell.real = value;
    else
        cell.integer = static_cast<std::int64_t>(value);
    cells_.push_back(cell);
    state_.push_back(kPlain);
}

// Texts of a column that differ mostly differ at the end (numbered names,
// codes): the last byte is looked at first.
bool TColumn::SameBytes(QByteArrayView bytes) const
{
    const QByteArrayView last = texts_.At(lastText_.text.offset, lastText_.text.length);
    // bytes.back() is read only when bytes is non-empty; Place calls this only with equal lengths,
    // so last is then non-empty too.
    return bytes.isEmpty() || (bytes.back() == last.back() && bytes == last);
}

bool TColumn::Place(QByteArrayView bytes, Cell& cell)
{
    // Only the text placed last is compared, so "A", "B", "A" stores three copies while "A", "A",
    // "B" stores two.
    if (hasLastText_ && lastText_.text.length == static_cast<std::uint32_t>(bytes.size()) && SameBytes(bytes)) {
        cell = lastText_;
        return true;
    }
    const std::uint32_t place = texts_.Add(bytes);
    if (place == TTextArena::kNowhere)
        return false;
    cell.text.offset = place;
    cell.text.length = static_cast<std::uint32_t>(bytes.size());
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
        // The QVariant's own type must be the column's: an int given to a float column, or a
        // double to an integer one, is kept aside.
        if (typeId != QMetaType::QString)
            return false;
        const QString text = value.toString();
        if (Cp1252::FirstUnencodable(text) >= 0)
            return false;
        // One buffer per thread, emptied and reused by each call.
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
        // Only valid UTC moments are stored as milliseconds since the epoch, since Value rebuilds
        // them in UTC; any other spec is kept aside as given.
        if (!moment.isValid() || moment.timeSpec() != Qt::UTC)
            return false;
        cell.integer = moment.toMSecsSinceEpoch();
        return true;
    }
    }
    return false;
}

// Leaves the row null. An aside value is erased; a plain text's bytes stay in the arena, only
// counted as waste until a compaction.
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
        if (Cp1252::SameText(current, value.toString()))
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
        return QVariant(Cp1252::Decode(texts_.At(cell.text.offset, cell.text.length)));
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

double TColumn::AsideNumber(int row) const
{
    return aside_.at(row).toDouble();
}

void TColumn::CompactIfWasteful()
{
    // Compacts only when the waste is at least 1 MiB and at least half of texts_.Held(): with
    // Held() at 3 MiB, 1 MiB of waste waits and 2 MiB compacts.
    if (waste_ < kWasteWorthCompacting || waste_ < texts_.Held() / 2)
        return;
    TTextArena kept;
    // lastText_ pointed into the old arena; from here on it marks the last text copied into kept.
    hasLastText_ = false;
    for (size_t index = 0; index < cells_.size(); ++index) {
        if (state_[index] != kPlain)
            continue;
        Cell& cell = cells_[index];
        const QByteArrayView text = texts_.At(cell.text.offset, cell.text.length);
        // Rows that shared a text in turn keep sharing it.
        if (hasLastText_ && kept.At(lastText_.text.offset, lastText_.text.length) == text) {
            cell = lastText_;
            continue;
        }
        // Everything fitted before, so it fits again.
        cell.text.offset = kept.Add(text);
        lastText_ = cell;
        hasLastText_ = true;
    }
    // Each cell is rewritten before the old arena goes, as the loop reads from texts_ and writes
    // into kept.
    texts_ = std::move(kept);
    waste_ = 0;
}
