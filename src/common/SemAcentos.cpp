#include "SemAcentos.h"

// Accented letters decompose into the letter and its marks; the marks go.
QString SemAcentos(const QString& texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString resultado;
    resultado.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() != QChar::Mark_NonSpacing)
            resultado += c;
    }
    return resultado.toCaseFolded();
}
