#include "TColunasPlanilha.h"

namespace ColunasPlanilha {

QString TituloComparavel(const QString& titulo)
{
    const QString decomposto = titulo.normalized(QString::NormalizationForm_D);
    QString comparavel;
    comparavel.reserve(decomposto.size());
    bool espaco = false;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace()) {
            espaco = !comparavel.isEmpty();
            continue;
        }
        if (espaco)
            comparavel += QLatin1Char(' ');
        espaco = false;
        comparavel += c.toCaseFolded();
    }
    return comparavel;
}

} // namespace ColunasPlanilha
