#pragma once

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTableView;

// One grid column bound to a field of the table. A column whose field the
// table lacks stays empty.
struct TDataSetColumn {
    QString fieldName;
    // Empty: the field's display label.
    QString caption;
    bool editable = false;
    // Qt::NoBrush: the row's style shows through.
    QBrush background;
};

// A table shown in a grid: one model row per row visible through the
// table's filter, read without moving the current row. The model follows
// the table through a data link; editing a cell moves the table to that row
// and stores the text in the field, and the row is posted when the table
// leaves it or on PostPending.
class TDataSetModel : public QAbstractTableModel, private TDataLink {
    Q_OBJECT

public:
    // The data source must outlive the model.
    TDataSetModel(TDataSource& dataSource, std::vector<TDataSetColumn> columns, QObject* parent = nullptr);
    // Watches the table through a data source of its own.
    TDataSetModel(TDataSet& dataSet, std::vector<TDataSetColumn> columns, QObject* parent = nullptr);
    ~TDataSetModel() override;

    TDataSource& DataSource() const { return *dataSource_; }

    // A background per row, e.g. for rows that need the user's attention.
    using RowStyle = std::function<std::optional<QBrush>(int position)>;
    void SetRowStyle(RowStyle rowStyle);

    // Posts a pending row with changes, drops one without; a refusal is shown
    // as when a cell is stored.
    bool PostPending();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // Another row became current in the table; -1 when none.
    void currentRowChanged(int row);

private:
    void DataEvent(TDataEvent event, TField* field) override;
    TDataSet* Table() const { return dataSource_->DataSet(); }
    // The columns' fields in the table the data source shows now; nullptr
    // for a field the table lacks.
    void BindFields();
    QVariant Background(int position, int column) const;

    std::unique_ptr<TDataSource> ownDataSource_;
    TDataSource* dataSource_;
    std::vector<TDataSetColumn> columns_;
    std::vector<TField*> fields_;
    TDataSet* fieldsTable_ = nullptr;
    RowStyle rowStyle_;
};

// Keeps the grid's current row and the table's current row together: a row
// the user selects becomes the table's, and the other way round.
void SincronizarLinhaAtual(QTableView& grid, TDataSetModel& model);
