/*
 * A table held in memory: one TColumn per field holds the values by stored row number, and alive_,
 * calcStamp_ and passesFilter_ run alongside the rows. order_ lists live rows in display order and
 * filteredRows_ those passing the filter; positions count along Visible(), and positionOfRow_ maps
 * back, rebuilt lazily once invalidated. Fields read and write through ActiveRow, which a stack of
 * contexts can point at another row; edits go to editBuffer_ until Post copies it into the columns
 * or Cancel drops it. Rule callbacks run under scopes, and CheckNoRuleRunning refuses navigation
 * and edit-state changes meanwhile.
 */
#include "DataSet.h"

#include "DataSource.h"
#include "Errors.h"

#include <QCollator>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Built once on first use: Portuguese of Brazil, case-insensitive; Compare and SortByKeys share
// it, so key sorting and single placements follow one ordering.
const QCollator& Collator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int Compare(const TField& field, const QVariant& left, const QVariant& right)
{
    // Null sorts first: a null left against a value gives 0 - 1 = -1, and two nulls give 0.
    if (!left.isValid() || !right.isValid())
        return int(left.isValid()) - int(right.isValid());
    if (field.IsText())
        return Collator().compare(left.toString(), right.toString());
    if (field.DataType() == TFieldType::ftDate)
        return left.toDate() < right.toDate() ? -1 : (right.toDate() < left.toDate() ? 1 : 0);
    if (field.DataType() == TFieldType::ftDateTime)
        return left.toDateTime() < right.toDateTime() ? -1 : (right.toDateTime() < left.toDateTime() ? 1 : 0);
    // Any other type, booleans included, compares as a double.
    const double a = left.toDouble();
    const double b = right.toDouble();
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool Matches(const TField& field, const QVariant& cell, const QVariant& wanted, unsigned options)
{
    // Text fields compare strings, so a null cell reads as an empty string; with loPartialKey an
    // empty key matches every row.
    if (field.IsText()) {
        const QString text = cell.toString();
        const QString key = wanted.toString();
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & loPartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
    }
    // Elsewhere a null matches only a null.
    if (!wanted.isValid() || !cell.isValid())
        return wanted.isValid() == cell.isValid();
    return Compare(field, cell, wanted) == 0;
}

} // namespace

// Points the fields at one row while a rule looks at it.
class TDataSet::ContextScope {
public:
    // The destructor pops the row even when the rule throws; ActiveRow reads the innermost scope.
    ContextScope(TDataSet& dataSet, int row, bool calculating) : dataSet_(dataSet)
    {
        dataSet_.contexts_.push_back({row, calculating});
    }
    ~ContextScope() { dataSet_.contexts_.pop_back(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    TDataSet& dataSet_;
};

// Marks a rule of the table as running. A validate or before-post rule also
// freezes its row: nothing else may write to it until the rule returns.
class TDataSet::RuleScope {
public:
    // Counters rather than flags, so nested rules each add and take back their own share.
    explicit RuleScope(TDataSet& dataSet, bool freezesRow = false) : dataSet_(dataSet), freezesRow_(freezesRow)
    {
        ++dataSet_.rulesRunning_;
        dataSet_.rowFrozen_ += freezesRow_ ? 1 : 0;
    }
    ~RuleScope()
    {
        --dataSet_.rulesRunning_;
        dataSet_.rowFrozen_ -= freezesRow_ ? 1 : 0;
    }
    RuleScope(const RuleScope&) = delete;
    RuleScope& operator=(const RuleScope&) = delete;

private:
    TDataSet& dataSet_;
    bool freezesRow_;
};

// While a validate rule looks at a value under test, a view reading the row
// being edited is shown the value accepted before it.
class TDataSet::AcceptedValueScope {
public:
    // Applies only while a validate rule runs and the read is of the edit buffer; the swap puts
    // the previous value into the field's cell for the read, and the destructor swaps the tested
    // value back.
    AcceptedValueScope(TDataSet& dataSet, int row)
        : cell_(dataSet.validatingField_ >= 0 && row == kEditBuffer ? &dataSet.editBuffer_[static_cast<size_t>(dataSet.validatingField_)]
                                                                  : nullptr),
          accepted_(dataSet.acceptedValue_)
    {
        if (cell_)
            cell_->swap(*accepted_);
    }
    ~AcceptedValueScope()
    {
        if (cell_)
            cell_->swap(*accepted_);
    }
    AcceptedValueScope(const AcceptedValueScope&) = delete;
    AcceptedValueScope& operator=(const AcceptedValueScope&) = delete;

private:
    QVariant* cell_;
    QVariant* accepted_;
};

TDataSet::TDataSet(QString name) : name_(std::move(name)) {}

TDataSet::~TDataSet()
{
    // Data sources that outlive the table are left without it instead of pointing at it.
    for (TDataSource* source : dataSources_)
        source->dataSet_ = nullptr;
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    // Fields are added only while closed: columns_ grows with fields_, and a column added after
    // rows were loaded would be shorter than them.
    if (Active())
        throw EDatabaseError(QStringLiteral("Os campos de %1 são definidos com a tabela fechada.").arg(name_));
    if (FindField(name))
        throw EDatabaseError(QStringLiteral("%1: campo duplicado '%2'.").arg(name_, name));
    const int index = FieldCount();
    fields_.push_back(std::make_unique<TField>(*this, index, name, type, size, kind));
    columns_.emplace_back(type);
    // Names are indexed upper-cased, which FindField relies on.
    fieldIndex_.insert(name.toUpper(), index);
    hasCalculatedFields_ = hasCalculatedFields_ || kind == TFieldKind::fkCalculated;
    return *fields_.back();
}

TField* TDataSet::FindField(const QString& name) const
{
    // The name as given only finds a field when it is already upper-case; any other spelling falls
    // through to the second lookup.
    auto found = fieldIndex_.constFind(name);
    if (found == fieldIndex_.constEnd())
        found = fieldIndex_.constFind(name.toUpper());
    return found == fieldIndex_.constEnd() ? nullptr : fields_[static_cast<size_t>(*found)].get();
}

TField& TDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return *field;
    throw EDatabaseError(QStringLiteral("%1: campo '%2' não encontrado.").arg(name_, name));
}

void TDataSet::Open()
{
    if (Active())
        return;
    // A new epoch makes bookmarks taken before it fail; Open adds no rows itself.
    ++epoch_;
    current_ = -1;
    eof_ = bof_ = true;
    SetState(TDataSetState::dsBrowse);
    Notify(TDataEvent::deDataSetChange);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Fields and their columns stay; only the rows, the edit state and the order go, and the epoch
    // moves again.
    CheckNoRuleRunning();
    editBuffer_.reset();
    modified_ = false;
    for (TColumn& column : columns_)
        column.Clear();
    alive_.clear();
    calcStamp_.clear();
    passesFilter_.clear();
    order_.clear();
    filteredRows_.clear();
    positionOfRow_.clear();
    // Both lists are empty now, so the empty map is already correct.
    positionsValid_ = true;
    current_ = -1;
    eof_ = bof_ = true;
    ++epoch_;
    SetState(TDataSetState::dsInactive);
    Notify(TDataEvent::deDataSetChange);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("A tabela %1 não está aberta.").arg(name_));
}

// The rule that runs has told the user, or is asking: whatever a view does
// meanwhile must not act on its row.
void TDataSet::CheckNoRuleRunning() const
{
    if (rulesRunning_ > 0)
        Abort();
}

// ---- what the fields see ----

int TDataSet::ActiveRow() const
{
    // Precedence: the innermost context, then the edit buffer while editing or inserting, then the
    // current row, which is kNoRow when there is none.
    if (!contexts_.empty())
        return contexts_.back().row;
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return kEditBuffer;
    return CurrentRow();
}

QVariant TDataSet::ReadCell(const TField& field)
{
    const int row = ActiveRow();
    // A calculated field is filled for its row before being read.
    if (field.IsCalculated() && row != kNoRow)
        EnsureCalculated(row);
    if (row == kEditBuffer)
        return editBuffer_[static_cast<size_t>(field.Index())];
    return row == kNoRow ? QVariant() : Column(field).Value(row);
}

bool TDataSet::CellIsNull(const TField& field)
{
    const int row = ActiveRow();
    if (field.IsCalculated() && row != kNoRow)
        EnsureCalculated(row);
    if (row == kEditBuffer)
        return !editBuffer_[static_cast<size_t>(field.Index())].isValid();
    return row == kNoRow || Column(field).IsNull(row);
}

void TDataSet::StoreCell(int row, int index, const QVariant& value)
{
    if (row == kEditBuffer)
        editBuffer_[static_cast<size_t>(index)] = value;
    else
        columns_[static_cast<size_t>(index)].Set(row, value);
}

void TDataSet::EnsureCalculated(int row)
{
    if (!OnCalcFields)
        return;
    if (row == kEditBuffer) {
        if (editCalcValid_)
            return;
        editCalcValid_ = true;
    } else {
        // A row is fresh when its stamp equals calcGeneration_, and 0 marks it stale; marking it
        // before RunCalc means a read of the same row inside OnCalcFields does not calculate
        // again.
        std::uint32_t& stamp = calcStamp_[static_cast<size_t>(row)];
        if (stamp == calcGeneration_)
            return;
        stamp = calcGeneration_;
    }
    RunCalc(row);
}

void TDataSet::RunCalc(int row)
{
    for (const auto& field : fields_) {
        // Calculated fields start null, so a rule that skips one leaves it null rather than
        // holding the last result.
        if (field->IsCalculated())
            StoreCell(row, field->Index(), QVariant());
    }
    // calculating is true, so WriteCell stores calculated fields straight into this row.
    ContextScope scope(*this, row, true);
    OnCalcFields(*this);
}

void TDataSet::CheckEditing(const TField& field) const
{
    if (field.IsCalculated())
        throw EDatabaseError(QStringLiteral("O campo %1 é calculado e não pode ser alterado.").arg(field.FieldName()));
    // Any context means a view read, filter or calculation is running, and writes there are
    // refused; a calculation writing a calculated field already returned in WriteCell.
    if (!contexts_.empty() || (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert))
        throw EDatabaseError(QStringLiteral("A tabela %1 não está em modo de edição ou inclusão.").arg(name_));
}

void TDataSet::WriteCell(TField& field, QVariant converted)
{
    if (!contexts_.empty() && contexts_.back().calculating && field.IsCalculated()) {
        StoreCell(ActiveRow(), field.Index(), converted);
        return;
    }
    // A validate or before-post rule has frozen the row.
    if (rowFrozen_ > 0)
        Abort();
    CheckEditing(field);
    const size_t index = static_cast<size_t>(field.Index());
    // The new value goes in first so OnValidate reads it through the field; previous is kept to
    // restore.
    QVariant previous = std::exchange(editBuffer_[index], std::move(converted));
    if (field.OnValidate) {
        try {
            const RuleScope rule(*this, true);
            validatingField_ = field.Index();
            acceptedValue_ = &previous;
            const auto validated = qScopeGuard([this] {
                validatingField_ = -1;
                acceptedValue_ = nullptr;
            });
            field.OnValidate(field);
        } catch (...) {
            // On any exception the buffer gets previous back and modified_ is left as it was.
            editBuffer_[index] = std::move(previous);
            // A calculation made while the rule ran saw the refused value.
            editCalcValid_ = false;
            throw;
        }
    }
    modified_ = true;
    // Calculated fields of the buffer now depend on a changed value.
    editCalcValid_ = false;
    if (field.OnChange) {
        const RuleScope rule(*this);
        field.OnChange(field);
    }
    Notify(TDataEvent::deFieldChange, &field);
}

std::unique_ptr<QVariant[]> TDataSet::NewRecord() const
{
    // One null QVariant per field, indexed as fields_.
    return std::make_unique<QVariant[]>(fields_.size());
}

// ---- editing ----

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::BeginInsert(bool atEnd)
{
    CheckActive();
    CheckNoRuleRunning();
    // Any pending edit is posted or cancelled first.
    CheckBrowseMode();
    editBuffer_ = NewRecord();
    editCalcValid_ = false;
    // An insert into an empty table always goes at the end; otherwise editRow_ is the current row,
    // in front of which PlaceNewRow puts the new row at Post.
    insertAtEnd_ = atEnd || IsEmpty();
    editRow_ = insertAtEnd_ ? kNoRow : CurrentRow();
    SetState(TDataSetState::dsInsert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // When the rule already left insert state, there is nothing to undo.
        if (state_ == TDataSetState::dsInsert) {
            editBuffer_.reset();
            SetState(TDataSetState::dsBrowse);
        }
        throw;
    }
    if (state_ != TDataSetState::dsInsert)
        return; // the new-record rule cancelled it
    // Defaults alone are no change: leaving the row untouched discards it.
    modified_ = false;
    Notify(TDataEvent::deDataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

// A call while editing or inserting keeps the pending changes; an empty table starts an insert
// instead.
void TDataSet::Edit()
{
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    CheckNoRuleRunning();
    if (IsEmpty()) {
        Insert();
        return;
    }
    const int row = CurrentRow();
    // Calculated first, so the buffer copies fresh calculated values and editCalcValid_ can start
    // true.
    EnsureCalculated(row);
    editBuffer_ = NewRecord();
    for (size_t index = 0; index < columns_.size(); ++index)
        editBuffer_[index] = columns_[index].Value(row);
    editCalcValid_ = true;
    editRow_ = row;
    modified_ = false;
    SetState(TDataSetState::dsEdit);
}

void TDataSet::Post()
{
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    CheckNoRuleRunning();
    // BeforePost may throw to stop the post; the state and buffer are then left as they were.
    if (BeforePost) {
        const RuleScope rule(*this, true);
        BeforePost(*this);
    }

    if (state_ == TDataSetState::dsEdit) {
        const int row = editRow_;
        for (size_t index = 0; index < columns_.size(); ++index)
            columns_[index].Set(row, editBuffer_[index]);
        editBuffer_.reset();
        // Stamp 0 makes the posted row recalculated on its next read.
        calcStamp_[static_cast<size_t>(row)] = 0;
        editRow_ = kNoRow;
        modified_ = false;
        // The edit may have changed the sort key, so the row moves and the whole set is announced.
        if (sortedFieldIndex_ >= 0)
            RepositionSorted(row);
        SetState(TDataSetState::dsBrowse);
        Notify(sortedFieldIndex_ >= 0 ? TDataEvent::deDataSetChange : TDataEvent::deRecordChange);
    } else {
        // The new stored row number, one past the last; rows are never renumbered.
        const int row = StoredRows();
        for (size_t index = 0; index < columns_.size(); ++index)
            columns_[index].Append(editBuffer_[index]);
        editBuffer_.reset();
        alive_.push_back(true);
        calcStamp_.push_back(0);
        // A placeholder that PlaceNewRow sets when a filter is on.
        passesFilter_.push_back(false);
        modified_ = false;
        PlaceNewRow(row);
        // Cleared only after PlaceNewRow, which reads editRow_ to know where an inserted row goes.
        editRow_ = kNoRow;
        SetState(TDataSetState::dsBrowse);
        Notify(TDataEvent::deDataSetChange);
    }
    eof_ = bof_ = false;
    if (AfterPost)
        AfterPost(*this);
}

// Hands a column out for direct appends, refused while a row is being edited or inserted.
TColumn& TDataSet::LoadingColumn(const TField& field)
{
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        throw EDatabaseError(QStringLiteral("A tabela %1 está em edição.").arg(name_));
    return columns_[static_cast<size_t>(field.Index())];
}

void TDataSet::ReserveRows(int rows)
{
    for (TColumn& column : columns_)
        column.Reserve(rows);
    alive_.reserve(static_cast<size_t>(rows));
    calcStamp_.reserve(static_cast<size_t>(rows));
    passesFilter_.reserve(static_cast<size_t>(rows));
    order_.reserve(static_cast<size_t>(rows));
    positionOfRow_.reserve(static_cast<size_t>(rows));
}

void TDataSet::PostLoadedRow()
{
    const int row = StoredRows();
    for (TColumn& column : columns_) {
        // Calculated fields, and any field the reader had nothing for.
        if (column.Rows() == row)
            column.AppendNull();
        // Each column must end with exactly one more row than before; one that got two values
        // throws logic_error.
        if (column.Rows() != row + 1)
            throw std::logic_error("a loaded row got two values for one field");
    }
    alive_.push_back(true);
    calcStamp_.push_back(0);
    passesFilter_.push_back(false);
    // Makes PlaceNewRow append the row in loading order unless a sort field is set.
    insertAtEnd_ = true;
    PlaceNewRow(row);
    eof_ = bof_ = false;
    Notify(TDataEvent::deDataSetChange);
}

void TDataSet::PlaceNewRow(int row)
{
    // Taken before order_ changes, while positions still match it.
    const int keepRow = CurrentRow();
    size_t orderPosition = order_.size();
    if (sortedFieldIndex_ >= 0) {
        // upper_bound puts the row after every equal key, so equal keys keep the order they
        // arrived in.
        orderPosition = static_cast<size_t>(
            std::upper_bound(order_.begin(), order_.end(), row,
                             [this](int a, int b) { return SortLess(a, b); })
            - order_.begin());
    } else if (!insertAtEnd_) {
        // An insert goes in front of the row that was current when it began.
        orderPosition = static_cast<size_t>(std::find(order_.begin(), order_.end(), editRow_) - order_.begin());
    }
    const bool atEnd = orderPosition == order_.size();
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(orderPosition), row);

    bool visible = true;
    if (filtered_) {
        visible = PassesFilter(row);
        passesFilter_[static_cast<size_t>(row)] = visible;
        if (visible && atEnd)
            filteredRows_.push_back(row);
        else if (visible)
            RebuildFilteredFromFlags();
    }

    // Appending while the map is valid extends positionOfRow_ in place with Visible().size() - 1,
    // or -1 when the filter hides the row; any other placement invalidates the map.
    if (atEnd && positionsValid_) {
        positionOfRow_.push_back(visible ? static_cast<int>(Visible().size()) - 1 : -1);
    } else {
        InvalidatePositions();
    }
    const int position = PositionOfRow(visible ? row : keepRow);
    // The new row becomes current if visible; otherwise the previous row stays, falling back to
    // the first, or to none when empty.
    SetCurrent(position >= 0 ? position : (IsEmpty() ? -1 : 0), false);
}

void TDataSet::RepositionSorted(int row)
{
    // The row is taken out and put back by upper_bound; the filtered list follows the new order
    // from the stored flags, without running the filter again.
    order_.erase(std::find(order_.begin(), order_.end(), row));
    auto at = std::upper_bound(order_.begin(), order_.end(), row,
                               [this](int a, int b) { return SortLess(a, b); });
    order_.insert(at, row);
    if (filtered_)
        RebuildFilteredFromFlags();
    InvalidatePositions();
    const int position = PositionOfRow(row);
    // A row the filter hides keeps the position current_ had.
    SetCurrent(position >= 0 ? position : current_, false);
}

void TDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    CheckNoRuleRunning();
    // An insert never added a row, so cancelling it announces the whole set and runs AfterScroll,
    // as the current row shown changes back.
    const bool wasInsert = state_ == TDataSetState::dsInsert;
    editBuffer_.reset();
    editRow_ = kNoRow;
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    Notify(wasInsert ? TDataEvent::deDataSetChange : TDataEvent::deRecordChange);
    if (wasInsert && AfterScroll)
        AfterScroll(*this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    CheckNoRuleRunning();
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Não há registro a excluir em %1.").arg(name_));
    // BeforeDelete may throw to keep the row; an edit in progress is dropped unposted.
    if (BeforeDelete)
        BeforeDelete(*this);
    if (state_ == TDataSetState::dsEdit) {
        editBuffer_.reset();
        editRow_ = kNoRow;
        modified_ = false;
        SetState(TDataSetState::dsBrowse);
    }
    const int position = current_;
    RemoveRow(CurrentRow());
    const int count = RecordCount();
    // The position stays, clamped: deleting the last of five rows, at position 4, leaves position
    // 3.
    SetCurrent(count == 0 ? -1 : std::min(position, count - 1), false);
    eof_ = bof_ = count == 0;
    Notify(TDataEvent::deDataSetChange);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::RemoveRow(int row)
{
    // The row number is never reused: alive_ turns false, so its bookmarks fail, and nulling each
    // column frees its values.
    order_.erase(std::find(order_.begin(), order_.end(), row));
    if (filtered_) {
        auto found = std::find(filteredRows_.begin(), filteredRows_.end(), row);
        if (found != filteredRows_.end())
            filteredRows_.erase(found);
    }
    alive_[static_cast<size_t>(row)] = false;
    for (TColumn& column : columns_)
        column.Set(row, QVariant());
    InvalidatePositions();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    CheckNoRuleRunning();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    // Navigation therefore posts a modified row and silently drops an unmodified one.
    if (modified_)
        Post();
    else
        Cancel();
}

// ---- navigation ----

int TDataSet::RecordCount() const
{
    return static_cast<int>(Visible().size());
}

int TDataSet::CurrentRow() const
{
    return current_ >= 0 ? Visible()[static_cast<size_t>(current_)] : kNoRow;
}

int TDataSet::RecNo() const
{
    // 1-based; 0 when no row is current.
    return current_ + 1;
}

int TDataSet::PositionOfRow(int row)
{
    if (row < 0)
        return -1;
    // The whole map is rebuilt from Visible(); deleted and filtered-out rows keep -1.
    if (!positionsValid_) {
        positionOfRow_.assign(alive_.size(), -1);
        const std::vector<int>& visible = Visible();
        for (size_t position = 0; position < visible.size(); ++position)
            positionOfRow_[static_cast<size_t>(visible[position])] = static_cast<int>(position);
        positionsValid_ = true;
    }
    return positionOfRow_[static_cast<size_t>(row)];
}

void TDataSet::SetCurrent(int position, bool notify)
{
    current_ = position;
    // A row that becomes current is calculated afresh when read.
    if (position >= 0)
        calcStamp_[static_cast<size_t>(CurrentRow())] = 0;
    if (notify)
        Notify(TDataEvent::deDataSetScroll);
}

void TDataSet::ScrollTo(int position)
{
    SetCurrent(position);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::First()
{
    CheckBrowseMode();
    const bool empty = IsEmpty();
    ScrollTo(empty ? -1 : 0);
    // bof_ is always set; eof_ only when the table is empty.
    bof_ = true;
    eof_ = empty;
}

void TDataSet::Last()
{
    CheckBrowseMode();
    const bool empty = IsEmpty();
    // On an empty table RecordCount() - 1 is -1, so no row is current.
    ScrollTo(RecordCount() - 1);
    eof_ = true;
    bof_ = empty;
}

void TDataSet::Next()
{
    CheckBrowseMode();
    if (current_ + 1 < RecordCount()) {
        ScrollTo(current_ + 1);
        bof_ = eof_ = false;
    } else {
        // At the last row nothing scrolls and AfterScroll does not run.
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (current_ > 0) {
        ScrollTo(current_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // A number out of range is ignored without error.
    if (recNo < 1 || recNo > RecordCount())
        return;
    ScrollTo(recNo - 1);
    bof_ = eof_ = false;
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value, unsigned options)
{
    CheckBrowseMode();
    const TField& field = FieldByName(fieldName);
    // Text values are searched as given; others are converted to the field's type before
    // comparing.
    const QVariant wanted = field.IsText() ? value : field.Convert(value);
    const std::vector<int>& visible = Visible();
    // Scans visible positions in order; the first match becomes current.
    for (size_t position = 0; position < visible.size(); ++position) {
        const int row = visible[position];
        if (field.IsCalculated())
            EnsureCalculated(row);
        if (Matches(field, Column(field).Value(row), wanted, options)) {
            ScrollTo(static_cast<int>(position));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

TBookmark TDataSet::GetBookmark() const
{
    // kNoRow when no row is current; the epoch ties the bookmark to this opening.
    return {CurrentRow(), epoch_};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    // Fails for a bookmark from before a close or reopen, or of a deleted row.
    return bookmark.epoch == epoch_ && bookmark.row >= 0 && bookmark.row < StoredRows()
           && alive_[static_cast<size_t>(bookmark.row)];
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    // A valid row that the filter now hides fails too.
    const int position = BookmarkValid(bookmark) ? PositionOfRow(bookmark.row) : -1;
    if (position < 0)
        throw EDatabaseError(QStringLiteral("%1: registro não encontrado.").arg(name_));
    ScrollTo(position);
    bof_ = eof_ = false;
}

// ---- filter and order ----

bool TDataSet::PassesFilter(int row)
{
    if (!OnFilterRecord)
        return true;
    // Not calculating, so the filter can read the row but any write to a field is refused.
    ContextScope scope(*this, row, false);
    return OnFilterRecord(*this);
}

void TDataSet::RebuildFilteredFromFlags()
{
    filteredRows_.clear();
    // Keeps order_'s order, using the flags stored when the filter last ran.
    for (int row : order_) {
        if (passesFilter_[static_cast<size_t>(row)])
            filteredRows_.push_back(row);
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (!Active()) {
        // While closed only the flag changes.
        filtered_ = filtered;
        return;
    }
    CheckBrowseMode();
    const int keepRow = CurrentRow();
    filtered_ = filtered;
    filteredRows_.clear();
    if (filtered_) {
        // Every live row is tested once and the result stored, so later reorders need not run the
        // filter again.
        for (int row : order_) {
            const bool passes = PassesFilter(row);
            passesFilter_[static_cast<size_t>(row)] = passes;
            if (passes)
                filteredRows_.push_back(row);
        }
    }
    InvalidatePositions();
    int position = PositionOfRow(keepRow);
    if (position < 0)
        position = IsEmpty() ? -1 : 0;
    SetCurrent(position, false);
    bof_ = true;
    eof_ = IsEmpty();
    Notify(TDataEvent::deDataSetChange);
    // AfterScroll runs only when the current row changed.
    if (CurrentRow() != keepRow && AfterScroll)
        AfterScroll(*this);
}

bool TDataSet::SortLess(int left, int right) const
{
    const TField& field = *fields_[static_cast<size_t>(sortedFieldIndex_)];
    // Reads both values at every comparison; used for single placements and RowsInOrder, where
    // that costs less than building keys.
    return Compare(field, Column(field).Value(left), Column(field).Value(right)) < 0;
}

void TDataSet::SetSortedField(const QString& fieldName)
{
    // An unknown name throws before anything is assigned; an empty one turns sorting off and
    // leaves the rows in their present order.
    sortedFieldIndex_ = fieldName.isEmpty() ? -1 : FieldByName(fieldName).Index();
    sortedField_ = fieldName;
    if (!Active() || sortedFieldIndex_ < 0)
        return;
    CheckBrowseMode();
    SortRows();
}

// Rows often come in the table's order already: comparing neighbours is
// cheaper than a key for each row.
bool TDataSet::RowsInOrder() const
{
    for (size_t position = 1; position < order_.size(); ++position) {
        if (SortLess(order_[position], order_[position - 1]))
            return false;
    }
    return true;
}

// Each key is read once, not at every comparison; a text's collation key
// then compares as plain bytes.
void TDataSet::SortByKeys(const TField& field)
{
    const TColumn& column = Column(field);
    if (field.IsText()) {
        std::vector<std::optional<QCollatorSortKey>> keys(alive_.size());
        for (int row : order_) {
            if (!column.IsNull(row))
                keys[static_cast<size_t>(row)].emplace(Collator().sortKey(column.Value(row).toString()));
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const auto& left = keys[static_cast<size_t>(a)];
            const auto& right = keys[static_cast<size_t>(b)];
            // A null key sorts first; two nulls compare equal, and the stable sort keeps them in
            // their earlier order.
            return left && right ? left->compare(*right) < 0 : !left && right;
        });
        return;
    }
    // Non-text columns keep a copy of each value, compared with Compare.
    std::vector<QVariant> keys(alive_.size());
    for (int row : order_)
        keys[static_cast<size_t>(row)] = column.Value(row);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return Compare(field, keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
    });
}

void TDataSet::SortRows()
{
    const int keepRow = CurrentRow();
    if (!RowsInOrder())
        SortByKeys(*fields_[static_cast<size_t>(sortedFieldIndex_)]);
    if (filtered_)
        RebuildFilteredFromFlags();
    InvalidatePositions();
    // The current row stays current at its new position.
    SetCurrent(PositionOfRow(keepRow), false);
    Notify(TDataEvent::deDataSetChange);
}

void TDataSet::RefreshCalculatedFields()
{
    // Every stamp becomes stale; generation 0 is skipped because stamp 0 marks a stale row and
    // would match it.
    if (++calcGeneration_ == 0)
        calcGeneration_ = 1;
    editCalcValid_ = false;
    Notify(TDataEvent::deDataSetChange);
}

// ---- views ----

QVariant TDataSet::ValueAt(int position, const TField& field)
{
    // Reads by position for a view without moving the current row.
    const int row = RecordAt(position);
    const AcceptedValueScope accepted(*this, row);
    ContextScope scope(*this, row, false);
    return ReadCell(field);
}

QString TDataSet::DisplayTextAt(int position, const TField& field)
{
    const int row = RecordAt(position);
    const AcceptedValueScope accepted(*this, row);
    ContextScope scope(*this, row, false);
    return field.DisplayText();
}

QString TDataSet::TextAt(int position, const TField& field)
{
    const int row = RecordAt(position);
    const AcceptedValueScope accepted(*this, row);
    ContextScope scope(*this, row, false);
    return field.Text();
}

int TDataSet::RecordAt(int position) const
{
    // The row being edited shows its pending values.
    const int row = Visible()[static_cast<size_t>(position)];
    // Only an edit is shown this way; an inserted row reaches the list only at Post.
    return state_ == TDataSetState::dsEdit && row == editRow_ ? kEditBuffer : row;
}

void TDataSet::DisableControls()
{
    ++controlsDisabled_;
}

void TDataSet::EnableControls()
{
    // Calls nest; an Enable with nothing disabled is ignored, and only the last one sends the
    // catch-up events if anything changed meanwhile.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    if (changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        Notify(TDataEvent::deDataSetChange);
        Notify(TDataEvent::deUpdateState);
    }
}

void TDataSet::SetState(TDataSetState state)
{
    // Setting the same state again sends nothing.
    if (state_ == state)
        return;
    state_ = state;
    Notify(TDataEvent::deUpdateState);
}

void TDataSet::Notify(TDataEvent event, TField* field)
{
    if (controlsDisabled_ > 0) {
        // Only that something changed is kept; the event kind and field are dropped.
        changedWhileDisabled_ = true;
        return;
    }
    // By index: a view may detach a data source while being told.
    for (size_t i = 0; i < dataSources_.size(); ++i)
        dataSources_[i]->DataEvent(event, field);
}

void TDataSet::AttachDataSource(TDataSource* source)
{
    dataSources_.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source)
{
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}
