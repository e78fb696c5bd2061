/*
 * Registers with its data source for its whole life and calls Mostrar on every data event except a
 * change of some other field.
 */
#include "TVinculoCampo.h"

TVinculoCampo::TVinculoCampo(TDataSource& dataSource, QString fieldName)
    : dataSource_(dataSource), fieldName_(std::move(fieldName))
{
    dataSource_.AddLink(this);
}

TVinculoCampo::~TVinculoCampo()
{
    dataSource_.RemoveLink(this);
}

TField* TVinculoCampo::Field() const
{
    TDataSet* table = dataSource_.DataSet();
    return table ? &table->FieldByName(fieldName_) : nullptr;
}

void TVinculoCampo::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::deFieldChange && field != Field())
        return;
    Mostrar();
}
