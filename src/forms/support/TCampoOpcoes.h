#pragma once

#include "DataSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TGrupoOpcoes;

// A radio group bound to one field: each option stands for a value, as the
// field's text. The group shows the option of the current row's value, none
// for an empty field or another value. Picking an option stores its value,
// putting the table in edit state; a refused value is put back. Handlers of
// the group's Clicked connected after the binding see the value stored.
// The group may be destroyed first; the data source must outlive the binding.
class TCampoOpcoes : public QObject, private TDataLink {
    Q_OBJECT

public:
    TCampoOpcoes(TGrupoOpcoes& grupo, TDataSource& dataSource, QString fieldName, QStringList valores,
                 QObject* parent = nullptr);
    ~TCampoOpcoes() override;
    TCampoOpcoes(const TCampoOpcoes&) = delete;
    TCampoOpcoes& operator=(const TCampoOpcoes&) = delete;

    TGrupoOpcoes* Grupo() const { return grupo_; }
    // The bound field in the table the data source shows now; nullptr when
    // it shows none.
    TField* Field() const;

private:
    void DataEvent(TDataEvent event, TField* field) override;
    void Escolher(int index);
    void Mostrar();

    QPointer<TGrupoOpcoes> grupo_;
    TDataSource& dataSource_;
    QString fieldName_;
    QStringList valores_;
};
