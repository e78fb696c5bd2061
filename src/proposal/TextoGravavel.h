#pragma once

#include <QString>

class TDataSet;
class TField;

// What a line of the bid file can carry. "|" separates values and a line
// break ends the line, so where the writer does not escape them they are
// refused at entry; so is any character Windows-1252 cannot hold, which
// would otherwise be lost at the save.
enum class Escapes {
    Nenhum,             // written as stored
    Barra,              // "|" written as #124
    BarraEQuebras,      // "|", CR and LF written as #124, #13, #10
};

// Raises the general error when the field's value cannot be written.
void ConferirTextoGravavel(const TField& field, Escapes escapes);
// The same for a text meant for the field labelled so.
void ConferirTextoGravavel(const QString& text, const QString& label, Escapes escapes);

// Puts the check in front of the validate rule of every text field of the
// table that the writer does not escape. Call it after the table's own
// rules are in place.
void ProtegerTextos(TDataSet& table);
