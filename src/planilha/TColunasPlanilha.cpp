#include "TColunasPlanilha.h"

#include "SemAcentos.h"

namespace ColunasPlanilha {

QString TituloComparavel(const QString& titulo)
{
    return SemAcentos(titulo).simplified();
}

bool PrecisaDeApostrofo(QStringView texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto[inicio] == u'\'')
        ++inicio;
    return inicio < texto.size() && QStringView(u"=+-@\t\r").contains(texto[inicio]);
}

QString SemApostrofo(const QString& texto)
{
    return texto.startsWith(u'\'') && PrecisaDeApostrofo(QStringView(texto).sliced(1)) ? texto.mid(1) : texto;
}

} // namespace ColunasPlanilha
