/*
 * Skips any leading apostrophes, then tests the next character; a text of only apostrophes gives
 * false.
 */
#include "FormulaCsv.h"

bool PareceFormula(QStringView texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto[inicio] == u'\'')
        ++inicio;
    return inicio < texto.size() && QStringView(u"=+-@\t\r").contains(texto[inicio]);
}
