/*
 * Binds a radio group to a field: the constructor shows the current value and connects Clicked to
 * Escolher, which stores the option's text and then calls Mostrar, so a refused value is shown
 * again.
 */
#include "TCampoOpcoes.h"

#include "GravarPelaTela.h"
#include "TGrupoOpcoes.h"

TCampoOpcoes::TCampoOpcoes(TGrupoOpcoes& grupo, TDataSource& dataSource, QString fieldName, QStringList valores,
                           QObject* parent)
    : QObject(parent),
      TVinculoCampo(dataSource, std::move(fieldName)),
      grupo_(&grupo),
      valores_(std::move(valores))
{
    Mostrar();
    connect(&grupo, &TGrupoOpcoes::Clicked, this, &TCampoOpcoes::Escolher);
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

void TCampoOpcoes::Mostrar()
{
    if (!grupo_)
        return;
    const TField* field = Field();
    // A value outside the list gives indexOf -1, so no option stays checked.
    grupo_->SetItemIndex(field && !field->IsNull() ? static_cast<int>(valores_.indexOf(field->AsString())) : -1);
}
