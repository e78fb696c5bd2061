#pragma once

#include <QString>

class QVariant;
class TField;
class TProposta;

// The checks typing an item's value meets, for values that arrive many at
// once (a spreadsheet, the price history) and go in with the rules held
// back. Each raises the general error with the reason typing would give.

// A brand, model, registry or maker's CNPJ: it fits its column, holds no
// control character but line breaks, and the bid file can carry it.
void ConferirTextoRecebido(const TField& campo, const QString& texto);

// A unit price for an item of that quantity and maximum: true when it is
// above the maximum and the bid permits it once the user confirms.
bool PrecoRecebidoPedeConfirmacao(const TProposta& proposta, double quantidade, double preco,
                                  const QVariant& precoMaximo);

// Why a price above the maximum was left out: nobody confirmed it.
extern const QString kPrecoAcimaDoMaximoNaoConfirmado;
