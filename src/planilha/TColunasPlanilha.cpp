/*
 * Normalizes column titles for comparison on import, and removes the CSV's guarding apostrophe
 * only where a formula follows it.
 */
#include "TColunasPlanilha.h"

#include "FormulaCsv.h"
#include "SemAcentos.h"

namespace ColunasPlanilha {

QString TituloComparavel(const QString& titulo)
{
    return SemAcentos(titulo).simplified();
}

QString SemApostrofo(const QString& texto)
{
    return texto.startsWith(u'\'') && PareceFormula(QStringView(texto).sliced(1)) ? texto.mid(1) : texto;
}

} // namespace ColunasPlanilha
