#include "TCampoOpcoes.h"

#include "GravarPelaTela.h"
#include "TGrupoOpcoes.h"

TCampoOpcoes::TCampoOpcoes(TGrupoOpcoes& grupo, TDataSource& dataSource, QString fieldName, QStringList valores,
                           QObject* parent)
    : QObject(parent),
      grupo_(&grupo),
      dataSource_(dataSource),
      fieldName_(std::move(fieldName)),
      valores_(std::move(valores))
{
    Mostrar();
    dataSource_.AddLink(this);
    connect(&grupo, &TGrupoOpcoes::Clicked, this, &TCampoOpcoes::Escolher);
}

TCampoOpcoes::~TCampoOpcoes()
{
    dataSource_.RemoveLink(this);
}

TField* TCampoOpcoes::Field() const
{
    TDataSet* table = dataSource_.DataSet();
    return table ? &table->FieldByName(fieldName_) : nullptr;
}

void TCampoOpcoes::Escolher(int index)
{
    TField* field = Field();
    if (field && index >= 0 && index < valores_.size() && field->AsString() != valores_.at(index)) {
        GravarPelaTela([&] {
            field->DataSet().Edit();
            field->SetAsString(valores_.at(index));
        });
    }
    Mostrar();
}

void TCampoOpcoes::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::deFieldChange && field != Field())
        return;
    Mostrar();
}

void TCampoOpcoes::Mostrar()
{
    if (!grupo_)
        return;
    const TField* field = Field();
    grupo_->SetItemIndex(field && !field->IsNull() ? static_cast<int>(valores_.indexOf(field->AsString())) : -1);
}
