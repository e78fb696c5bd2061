#include "TDataSetModel.h"

#include "GravarPelaTela.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

TDataSetModel::TDataSetModel(TDataSource& dataSource, std::vector<TDataSetColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSource_(&dataSource), columns_(std::move(columns))
{
    BindFields();
    dataSource_->AddLink(this);
}

TDataSetModel::TDataSetModel(TDataSet& dataSet, std::vector<TDataSetColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ownDataSource_(std::make_unique<TDataSource>(&dataSet)),
      dataSource_(ownDataSource_.get()), columns_(std::move(columns))
{
    BindFields();
    dataSource_->AddLink(this);
}

TDataSetModel::~TDataSetModel()
{
    dataSource_->RemoveLink(this);
}

void TDataSetModel::BindFields()
{
    fieldsTable_ = Table();
    fields_.clear();
    if (!fieldsTable_)
        return;
    for (const TDataSetColumn& column : columns_)
        fields_.push_back(fieldsTable_->FindField(column.fieldName));
}

void TDataSetModel::SetRowStyle(RowStyle rowStyle)
{
    rowStyle_ = std::move(rowStyle);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool TDataSetModel::PostPending()
{
    TDataSet* table = Table();
    // A row left as it was is no change to post.
    return !table || GravarPelaTela([table] { table->CheckBrowseMode(); });
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !Table() ? 0 : Table()->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const TField* bound = fields_[static_cast<size_t>(index.column())];
    if (!bound)
        return role == Qt::BackgroundRole ? Background(index.row(), index.column()) : QVariant();
    const TField& field = *bound;
    switch (role) {
    case Qt::DisplayRole:
    // The whole value, for a cell too narrow to show it.
    case Qt::ToolTipRole:
        return Table()->DisplayTextAt(index.row(), field);
    case Qt::EditRole:
        return Table()->TextAt(index.row(), field);
    case Qt::BackgroundRole:
        return Background(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (field.IsNumeric())
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::Background(int position, int column) const
{
    const QBrush& own = columns_[static_cast<size_t>(column)].background;
    if (own.style() != Qt::NoBrush)
        return own;
    if (rowStyle_) {
        if (const std::optional<QBrush> brush = rowStyle_(position))
            return *brush;
    }
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TDataSetColumn& column = columns_[static_cast<size_t>(section)];
    if (!column.caption.isEmpty())
        return column.caption;
    const TField* field = fields_.empty() ? nullptr : fields_[static_cast<size_t>(section)];
    return field ? field->DisplayLabel() : column.fieldName;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const auto column = static_cast<size_t>(index.column());
    return columns_[column].editable && fields_[column] ? flags | Qt::ItemIsEditable : flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TDataSet& table = *Table();
    // The editor closing while a rule's message box has the focus.
    if (table.RunningRule())
        return false;
    TField& field = *fields_[static_cast<size_t>(index.column())];
    const int position = index.row();
    // An editor opened and left as it was changes nothing.
    if (value.toString() == table.TextAt(position, field))
        return true;
    // A refused value leaves the row pending with its old value.
    return GravarPelaTela([&] {
        if (position != table.CurrentPosition())
            table.SetRecNo(position + 1);
        table.Edit();
        field.SetText(value.toString());
    });
}

void TDataSetModel::DataEvent(TDataEvent event, TField*)
{
    switch (event) {
    case TDataEvent::deDataSetChange:
        beginResetModel();
        if (Table() != fieldsTable_)
            BindFields();
        endResetModel();
        break;
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange: {
        const int row = Table()->CurrentPosition();
        if (row >= 0 && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    case TDataEvent::deDataSetScroll:
        emit currentRowChanged(Table()->CurrentPosition());
        break;
    case TDataEvent::deUpdateState:
        break;
    }
}

void SincronizarLinhaAtual(QTableView& grid, TDataSetModel& model)
{
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &model,
                     [&model](const QModelIndex& current) {
                         TDataSet& table = *model.DataSource().DataSet();
                         if (table.RunningRule())
                             return;
                         // A new row is not in the grid: choosing the row that was
                         // current before it leaves the new one too.
                         const bool inserindo = table.State() == TDataSetState::dsInsert;
                         if (current.isValid() && (current.row() != table.CurrentPosition() || inserindo))
                             table.SetRecNo(current.row() + 1);
                     });
    QObject::connect(&model, &TDataSetModel::currentRowChanged, &grid, [&grid](int row) {
        const QModelIndex atual = grid.currentIndex();
        if (row >= 0 && atual.row() != row)
            grid.setCurrentIndex(grid.model()->index(row, std::max(atual.column(), 0)));
    });
    // A reset leaves the grid without a current row, and a grid that gets the
    // focus so makes its first row current, which would move the table (and
    // post a new row unchecked). The grid takes the table's row at once; a new
    // row, which the grid does not show, leaves it with none.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &grid, [&grid, &model] {
        const TDataSet* table = model.DataSource().DataSet();
        const int row = table && table->State() != TDataSetState::dsInsert ? table->CurrentPosition() : -1;
        grid.setCurrentIndex(row >= 0 ? model.index(row, 0) : QModelIndex());
    });
}
