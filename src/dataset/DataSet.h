#pragma once

#include "Column.h"
#include "Field.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TDataEvent {
    deFieldChange,    // a field of the active record changed
    deRecordChange,   // the current record was posted or cancelled
    deDataSetChange,  // rows appeared, vanished or moved: views start over
    deDataSetScroll,  // another row became current
    deUpdateState,    // browse, edit or insert
};

enum TLocateOption : unsigned {
    loCaseInsensitive = 1,
    loPartialKey = 2,
};

// Stays valid while its row exists, whatever is inserted, sorted or
// filtered around it; a closed table invalidates every bookmark.
struct TBookmark {
    int row = -1;
    std::uint32_t epoch = 0;
};

// An in-memory table: named, typed fields; rows in insertion order (or kept
// sorted by one field); a current row; browse, edit and insert states with a
// pending row; rules attached as callbacks; views observing through data
// sources. Walks, filter evaluations and locates are linear; moving to a
// bookmark is constant time.
class TDataSet {
public:
    explicit TDataSet(QString name);
    ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const QString& Name() const { return name_; }

    // Fields are defined while the table is closed.
    TField& AddField(const QString& name, TFieldType type, int size = 0,
                     TFieldKind kind = TFieldKind::fkData);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_[static_cast<size_t>(index)]; }
    TField* FindField(const QString& name) const;
    // Raises EDatabaseError when there is no such field.
    TField& FieldByName(const QString& name) const;

    // Opening starts empty; closing drops every row.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending row that has changes and discards one without.
    void CheckBrowseMode();

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    // Rows visible through the filter.
    int RecordCount() const;
    // 1-based position of the current row among the visible ones; 0 if none.
    int RecNo() const;
    void SetRecNo(int recNo);
    bool Locate(const QString& fieldName, const QVariant& value, unsigned options = 0);

    TBookmark GetBookmark() const;
    // The bookmark of the visible row at a position, without moving there.
    // The rows as they stand with the filter off, without switching it (no
    // view hears of it, a pending row stays pending): posted values only,
    // pure reads as StoredValueAt, for an index over the whole table.
    int UnfilteredCount() const { return static_cast<int>(order_.size()); }
    QVariant UnfilteredValueAt(int position, const TField& field) const
    {
        return Column(field).Value(order_[static_cast<size_t>(position)]);
    }
    int UnfilteredRowAt(int position) const { return order_[static_cast<size_t>(position)]; }
    TBookmark UnfilteredBookmarkAt(int position) const { return {order_[static_cast<size_t>(position)], epoch_}; }
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Raises EDatabaseError when the row is gone or filtered out.
    void GotoBookmark(const TBookmark& bookmark);

    // Switching the filter off and on evaluates it again.
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    // Keeps the rows sorted by this field (ascending); empty for none.
    void SetSortedField(const QString& fieldName);
    const QString& SortedField() const { return sortedField_; }

    // Calculated fields are computed again when next read.
    void RefreshCalculatedFields();

    // Counted: views hear nothing until the last EnableControls, which tells
    // them the whole table changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // Row-level access for views that show many rows at once: reads field
    // values of the visible row at a position without moving the current row.
    QVariant ValueAt(int position, const TField& field);
    QString DisplayTextAt(int position, const TField& field);
    // The value as offered for editing (the field's edit format).
    QString TextAt(int position, const TField& field);
    // The posted value of a data field in a visible row, without rules or
    // calculation: a pure read, so several threads may use it while nobody
    // changes the table.
    QVariant StoredValueAt(int position, const TField& field) const
    {
        return Column(field).Value(StoredRowAt(position));
    }
    // The same reads without building a value: the posted values of a data
    // field, row by row (rows as StoredRowAt and UnfilteredRowAt give them).
    const TColumn& Column(const TField& field) const { return columns_[static_cast<size_t>(field.Index())]; }
    int StoredRowAt(int position) const { return Visible()[static_cast<size_t>(position)]; }
    // Loading rows whose values a reader has converted and checked itself:
    // each value goes straight into its field's column, and PostLoadedRow
    // puts the row at the end of the table, as posted. No rule runs; views
    // hear of it as of any other posted row. Browse state only.
    TColumn& LoadingColumn(const TField& field);
    void PostLoadedRow();
    // Room for this many rows in all, made at once: a loader that expects
    // many spares the copies of growing. Memory not yet written costs
    // nothing but address space.
    void ReserveRows(int rows);

    // Position among the visible rows of the current one; -1 when none.
    int CurrentPosition() const { return current_; }

    // A validate, change or before-post rule of this table is running. It may
    // be waiting on a message box whose event loop lets views act: until it
    // returns, its row is neither posted, cancelled, left nor changed by
    // anyone (such a request is refused with the silent abort), and views
    // show the row as it was before the value under test.
    bool RunningRule() const { return rulesRunning_ > 0; }

    std::function<void(TDataSet&)> OnNewRecord;
    std::function<void(TDataSet&)> BeforePost;
    std::function<void(TDataSet&)> AfterPost;
    std::function<void(TDataSet&)> BeforeDelete;
    std::function<void(TDataSet&)> AfterDelete;
    std::function<void(TDataSet&)> AfterScroll;
    std::function<void(TDataSet&)> OnCalcFields;
    std::function<bool(TDataSet&)> OnFilterRecord;

private:
    friend class TField;
    friend class TDataSource;

    static constexpr int kEditBuffer = -2;
    static constexpr int kNoRow = -1;

    // Which record fields read and write, innermost rule first.
    struct Context {
        int row;
        bool calculating;
    };

    // What the fields see.
    QVariant ReadCell(const TField& field);
    bool CellIsNull(const TField& field);
    // Stores a value already converted to the field's type.
    void WriteCell(TField& field, QVariant converted);
    // A cell of a stored row or of the edit buffer.
    void StoreCell(int row, int index, const QVariant& value);
    int ActiveRow() const;
    int StoredRows() const { return static_cast<int>(alive_.size()); }
    std::unique_ptr<QVariant[]> NewRecord() const;
    void EnsureCalculated(int row);
    void RunCalc(int row);
    class ContextScope;
    class RuleScope;
    class AcceptedValueScope;
    void CheckNoRuleRunning() const;

    void CheckActive() const;
    void CheckEditing(const TField& field) const;
    void BeginInsert(bool atEnd);
    void PlaceNewRow(int row);
    void RebuildFilteredFromFlags();
    void RepositionSorted(int row);
    void RemoveRow(int row);
    bool PassesFilter(int row);
    void RebuildFilteredRows();
    bool SortLess(int left, int right) const;
    void SortRows();
    bool RowsInOrder() const;
    void SortByKeys(const TField& field);

    const std::vector<int>& Visible() const { return filtered_ ? filteredRows_ : order_; }
    int CurrentRow() const;
    int RecordAt(int position) const;
    int PositionOfRow(int row);
    void InvalidatePositions() { positionsValid_ = false; }
    void SetCurrent(int position, bool notify = true);
    void ScrollTo(int position);
    void SetState(TDataSetState state);

    void Notify(TDataEvent event, TField* field = nullptr);
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);

    QString name_;
    std::vector<std::unique_ptr<TField>> fields_;
    QHash<QString, int> fieldIndex_;
    bool hasCalculatedFields_ = false;

    // One column per field. A row number is a stable identity; a deleted
    // row keeps its number, dead and holding nulls.
    std::vector<TColumn> columns_;
    std::vector<bool> alive_;
    std::vector<std::uint32_t> calcStamp_;
    std::vector<bool> passesFilter_;
    std::uint32_t calcGeneration_ = 1;
    std::uint32_t epoch_ = 1;

    std::vector<int> order_;          // rows in table order
    std::vector<int> filteredRows_;   // rows in table order that pass the filter
    std::vector<int> positionOfRow_;  // row -> position in Visible(), -1 when not visible
    bool positionsValid_ = true;

    TDataSetState state_ = TDataSetState::dsInactive;
    std::unique_ptr<QVariant[]> editBuffer_;
    bool editCalcValid_ = false;
    int editRow_ = kNoRow;            // row being edited, or the row an insert goes before
    bool insertAtEnd_ = true;
    bool modified_ = false;
    std::vector<Context> contexts_;
    int rulesRunning_ = 0;
    int rowFrozen_ = 0;
    // The field whose validate rule runs (-1 when none) and its value before
    // the one under test.
    int validatingField_ = -1;
    QVariant* acceptedValue_ = nullptr;

    int current_ = -1;                // position in Visible()
    bool eof_ = true;
    bool bof_ = true;
    bool filtered_ = false;
    QString sortedField_;
    int sortedFieldIndex_ = -1;

    int controlsDisabled_ = 0;
    bool changedWhileDisabled_ = false;
    std::vector<TDataSource*> dataSources_;
};

// Views hear of a whole rebuild once, at the end of the scope, however it
// ends, instead of row by row.
class ControlsDisabledScope {
public:
    explicit ControlsDisabledScope(TDataSet& table) : table_(table) { table_.DisableControls(); }
    ~ControlsDisabledScope() { table_.EnableControls(); }
    ControlsDisabledScope(const ControlsDisabledScope&) = delete;
    ControlsDisabledScope& operator=(const ControlsDisabledScope&) = delete;

private:
    TDataSet& table_;
};
