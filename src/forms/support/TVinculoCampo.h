#pragma once

#include "DataSource.h"

#include <QString>

// What every control bound to one field shares: the data source, the
// field's name, and following the table. The control shows the field again
// (Mostrar) whenever the current row or the table changes, or this field
// does. The data source must outlive the binding.
class TVinculoCampo : private TDataLink {
public:
    TVinculoCampo(const TVinculoCampo&) = delete;
    TVinculoCampo& operator=(const TVinculoCampo&) = delete;

    const QString& FieldName() const { return fieldName_; }
    // The bound field in the table the data source shows now; nullptr when
    // it shows none.
    TField* Field() const;

protected:
    TVinculoCampo(TDataSource& dataSource, QString fieldName);
    ~TVinculoCampo() override;

    virtual void Mostrar() = 0;

private:
    void DataEvent(TDataEvent event, TField* field) override;

    TDataSource& dataSource_;
    QString fieldName_;
};
