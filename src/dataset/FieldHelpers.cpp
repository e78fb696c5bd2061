/*
 * Small helpers over fields and tables: an emptiness test that treats blank text like null, and a
 * one-call append of a code-and-name row.
 */
#include "FieldHelpers.h"

#include "Brancos.h"
#include "DataSet.h"
#include "Errors.h"

bool CampoVazio(const TField* field)
{
    if (!field)
        throw EAssertionFailed(QStringLiteral("O field não deveria estar nulo."));
    if (field->IsText() && TrimBrancos(field->AsString()).isEmpty())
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
