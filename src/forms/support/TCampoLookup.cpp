#include "TCampoLookup.h"

#include "GravarPelaTela.h"
#include "SemAcentos.h"


#include <QCompleter>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItemModel>

namespace {

// The item text as the search compares it.
constexpr int kSearchRole = Qt::UserRole + 1;

// QCompleter matches the typed text, as splitPath returns it, against each
// item's completion role: both without accents, so "sao pa" reaches
// "São Paulo - SP"; what it completes with is the item's own text.
class TCompletadorSemAcentos : public QCompleter {
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString& path) const override { return {SemAcentos(path)}; }
    QString pathFromIndex(const QModelIndex& index) const override
    {
        return index.data(Qt::DisplayRole).toString();
    }
};

} // namespace

TCampoLookup::TCampoLookup(QComboBox& combo, TDataSource& dataSource, QString fieldName, TDataSet& lookupTable,
                           QString keyField, QString shownField, QObject* parent)
    : QObject(parent),
      TVinculoCampo(dataSource, std::move(fieldName)),
      combo_(&combo),
      lookupTable_(lookupTable),
      keyField_(std::move(keyField)),
      shownField_(std::move(shownField))
{
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new TCompletadorSemAcentos(&combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setCompletionRole(kSearchRole);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    combo.setCompleter(completer);
    Recarregar();
    connect(&combo, &QComboBox::activated, this, &TCampoLookup::Escolher);
    connect(combo.lineEdit(), &QLineEdit::editingFinished, this, &TCampoLookup::TerminarDigitacao);
}

QCompleter* TCampoLookup::Completer() const
{
    return combo_ ? combo_->completer() : nullptr;
}

void TCampoLookup::SetMaxVisibleItems(int rows)
{
    if (!combo_)
        return;
    combo_->setMaxVisibleItems(rows);
    if (QCompleter* completer = combo_->completer())
        completer->setMaxVisibleItems(rows);
}

void TCampoLookup::Recarregar()
{
    if (!combo_)
        return;
    const TField& key = lookupTable_.FieldByName(keyField_);
    const TField& shown = lookupTable_.FieldByName(shownField_);
    const int count = lookupTable_.Active() ? lookupTable_.RecordCount() : 0;
    QList<QStandardItem*> items;
    items.reserve(count);
    rowOfKey_.clear();
    rowOfKey_.reserve(count);
    for (int position = 0; position < count; ++position) {
        const QString chave = key.TextOf(lookupTable_.ValueAt(position, key));
        const QString texto = lookupTable_.DisplayTextAt(position, shown);
        auto* item = new QStandardItem(texto);
        item->setData(chave, Qt::UserRole);
        item->setData(SemAcentos(texto), kSearchRole);
        items.append(item);
        rowOfKey_.insert(chave, position);
    }
    // Built whole before anyone watches it: the combo and the completer hear
    // of one new model, not of every row.
    auto* model = new QStandardItemModel(combo_);
    if (!items.isEmpty())
        model->appendColumn(items);
    // The combo deletes the model it owned before and hands the new one to
    // its completer.
    combo_->setModel(model);
    Mostrar();
}

bool TCampoLookup::Escolher(int index)
{
    return Gravar(combo_ ? combo_->itemData(index).toString() : QString());
}

bool TCampoLookup::Limpar()
{
    return Gravar(QString());
}

bool TCampoLookup::Gravar(const QString& chave)
{
    TField* field = Field();
    // A rule of the table is asking the user something: what was typed
    // stays in the list until it is left again.
    if (field && field->DataSet().RunningRule())
        return false;
    // While storing, a message box takes the focus and finishes the typing
    // again.
    if (!field || gravando_ || (chave.isEmpty() ? field->IsNull() : field->AsString() == chave)) {
        Mostrar();
        return true;
    }
    const QScopedValueRollback<bool> gravando(gravando_, true);
    const bool aceita = GravarPelaTela([&] {
        field->DataSet().Edit();
        if (chave.isEmpty())
            field->Clear();
        else
            field->SetAsString(chave);
    });
    Mostrar();
    return aceita;
}

void TCampoLookup::TerminarDigitacao()
{
    if (!combo_)
        return;
    const QString texto = combo_->currentText();
    if (texto.isEmpty()) {
        Limpar();
        return;
    }
    // The item the text names, else the first one it starts.
    const QString procurado = SemAcentos(texto);
    const QAbstractItemModel* model = combo_->model();
    int escolhido = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString item = model->index(row, 0).data(kSearchRole).toString();
        if (item == procurado) {
            escolhido = row;
            break;
        }
        if (escolhido < 0 && item.startsWith(procurado))
            escolhido = row;
    }
    if (escolhido < 0)
        Mostrar();
    else
        Escolher(escolhido);
}

void TCampoLookup::Mostrar()
{
    if (!combo_)
        return;
    const TField* field = Field();
    const int row = field ? rowOfKey_.value(field->AsString(), -1) : -1;
    combo_->setCurrentIndex(row);
}
