/*
 * Checks that a text can go into the bid file, and hooks that check in front of a table's field
 * rules. The field overload reads the field's value and label and passes them to the text
 * overload.
 */
#include "TextoGravavel.h"

#include "Cp1252.h"
#include "DataSet.h"
#include "Errors.h"

void ConferirTextoGravavel(const TField& field, Escapes escapes)
{
    ConferirTextoGravavel(field.AsString(), field.DisplayLabel(), escapes);
}

void ConferirTextoGravavel(const QString& text, const QString& label, Escapes escapes)
{
    if (escapes == Escapes::Nenhum && text.contains(QLatin1Char('|')))
        throw Exception(QStringLiteral("O caractere \"|\" não pode ser usado em \"%1\".").arg(label));
    // Barra escapes only "|", so line breaks are still refused. For example, with Barra "a|b"
    // passes but "a" CR LF "b" does not.
    if (escapes != Escapes::BarraEQuebras
        && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))))
        throw Exception(QStringLiteral("\"%1\" não pode conter quebras de linha.").arg(label));
    // Runs after the separator checks, so a text with both faults reports the separator first.
    Cp1252::CheckEncodable(text, label);
}

void ProtegerTextos(TDataSet& table)
{
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField& field = table.Fields(i);
        if (!field.IsText() || field.IsCalculated())
            continue;
        // The field's earlier rule is moved into the new one and runs only after the check passes;
        // a field with no rule gets the check alone.
        field.OnValidate = [own = std::move(field.OnValidate)](TField& f) {
            ConferirTextoGravavel(f, Escapes::Nenhum);
            if (own)
                own(f);
        };
    }
}
