#pragma once

#include "TVinculoCampo.h"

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
class TCampoOpcoes : public QObject, public TVinculoCampo {
    Q_OBJECT

public:
    TCampoOpcoes(TGrupoOpcoes& grupo, TDataSource& dataSource, QString fieldName, QStringList valores,
                 QObject* parent = nullptr);

private:
    void Escolher(int index);
    void Mostrar() override;

    QPointer<TGrupoOpcoes> grupo_;
    QStringList valores_;
};
