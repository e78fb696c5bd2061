#include "FieldHelpers.h"

#include "DataSet.h"
#include "Errors.h"

namespace {

bool IsBlank(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

} // namespace

bool CampoVazio(const TField* field)
{
    if (!field)
        throw EAssertionFailed(QStringLiteral("O field não deveria estar nulo."));
    if (field->IsText() && IsBlank(field->AsString()))
        return true;
    return field->IsNull();
}

void AdicionarCodigoNome(TDataSet& table, const QString& codigo, const QString& nome)
{
    table.Append();
    table.FieldByName(QStringLiteral("CODIGO")).SetAsString(codigo);
    table.FieldByName(QStringLiteral("NOME")).SetAsString(nome);
    table.Post();
}
