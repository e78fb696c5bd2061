/*
 * Runs the checks that typing would run on item values that arrive many at once, and raises
 * Exception with the same message. ConferirTextoRecebido tests length first, then control
 * characters, then what the bid file can carry, using the escape kind of the item's column.
 * PrecoRecebidoPedeConfirmacao turns TProposta::ConferirPreco's verdict into one of three
 * outcomes: refuse, accept, or ask the user.
 */
#include "ValoresRecebidos.h"

#include "Errors.h"
#include "TProposta.h"
#include "TextoGravavel.h"

#include <algorithm>

namespace {

bool ControleQueNaoEQuebra(QChar c)
{
    // A tab is in Other_Control and is refused here. Only CR and LF get through, and
    // ConferirTextoGravavel then judges them by the column's escapes.
    return c.category() == QChar::Other_Control && c != u'\r' && c != u'\n';
}

} // namespace

const QString kPrecoAcimaDoMaximoNaoConfirmado =
    QStringLiteral("O Preço Unitário maior que o Preço Un.Máx. não foi confirmado.");

void ConferirTextoRecebido(const TField& campo, const QString& texto)
{
    // The field would cut a longer text short without a word.
    if (texto.size() > campo.Size())
        throw Exception(QStringLiteral("\"%1\" tem %2 caracteres; cabem %3.")
                            .arg(campo.DisplayLabel())
                            .arg(texto.size())
                            .arg(campo.Size()));
    if (std::any_of(texto.cbegin(), texto.cend(), ControleQueNaoEQuebra))
        throw Exception(QStringLiteral("\"%1\" não pode conter caracteres de controle.").arg(campo.DisplayLabel()));
    // The escape kind comes from the field's name, so a column that escapes line breaks accepts
    // them here as well.
    ConferirTextoGravavel(texto, campo.DisplayLabel(), TProposta::EscapesDoItem(campo.FieldName()));
}

bool PrecoRecebidoPedeConfirmacao(const TProposta& proposta, double quantidade, double preco,
                                  const QVariant& precoMaximo)
{
    switch (proposta.ConferirPreco(quantidade, preco, precoMaximo)) {
    case TConferenciaPreco::Aceito:
        return false;
    case TConferenciaPreco::GrandeDemais:
        throw Exception(TProposta::kPrecoGrandeDemais);
    case TConferenciaPreco::AcimaDoMaximo:
        throw Exception(TProposta::kPrecoAcimaDoMaximo);
    case TConferenciaPreco::AcimaDoMaximoPermitido:
        return true;
    }
    // Reached only by a value outside the four enumerators, which is then treated as accepted.
    return false;
}
