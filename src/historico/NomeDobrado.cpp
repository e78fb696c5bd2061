#include "NomeDobrado.h"

#include "SemAcentos.h"

QString NomeDobrado(const QString& nome)
{
    QString dobrado = SemAcentos(nome);
    // A mark between words parts them as a blank does ("azul, ponta" is
    // "azul ponta"; "7,5" stays apart from "75").
    for (QChar& c : dobrado) {
        if (c.isPunct())
            c = QLatin1Char(' ');
    }
    return dobrado.simplified();
}
