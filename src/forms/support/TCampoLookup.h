#pragma once

#include "TVinculoCampo.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QCompleter;
class TModeloLookup;

// A combo box bound to one field of a data source, offering the rows of a
// lookup table in that table's order: each item shows the shown field and
// carries the key field. Choosing an item stores its key in the bound field
// (putting the table in edit state); clearing the text, or Limpar, clears
// the field. The combo follows the table, showing the item whose key equals
// the field's text, or nothing.
//
// The combo is made editable for searching: typed text finds the items that
// start with it, ignoring letter case and accents; leaving the combo or
// pressing Enter chooses the item the text names, else the first it starts.
// Text that starts no item is put back, and so is a refused value.
//
// The combo may be destroyed first; the data source must outlive the
// binding, the table need not. The lookup table is read on construction and
// by Recarregar only; combos over the same rows share one model of them
// (TModeloLookup), while each keeps its own current item and search.
class TCampoLookup : public QObject, public TVinculoCampo {
    Q_OBJECT

public:
    TCampoLookup(QComboBox& combo, TDataSource& dataSource, QString fieldName, TDataSet& lookupTable,
                 QString keyField, QString shownField, QObject* parent = nullptr);
    ~TCampoLookup() override;

    QComboBox* Combo() const { return combo_; }
    QCompleter* Completer() const;

    // Rows shown at once, by the list and by the search suggestions.
    void SetMaxVisibleItems(int rows);
    // Reads the lookup table again, after it was filled or sorted.
    void Recarregar();

    // Stores the key of the item at this index (an index of no item clears
    // the field); false when the field refused it.
    bool Escolher(int index);
    // Clears the field; false when the field refused it.
    bool Limpar();

private:
    // An empty key clears the field.
    bool Gravar(const QString& chave);
    // Chooses the first item the typed text starts, or clears the field for
    // an empty text.
    void TerminarDigitacao();
    // Shows the item of the field's key, or nothing.
    void Mostrar() override;

    QPointer<QComboBox> combo_;
    TDataSet& lookupTable_;
    QString keyField_;
    QString shownField_;
    // Knows the row of each key, so following the table does not walk the
    // items.
    std::shared_ptr<TModeloLookup> modelo_;
    bool gravando_ = false;
};
