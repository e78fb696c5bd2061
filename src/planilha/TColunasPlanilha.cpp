#include "TColunasPlanilha.h"

#include "SemAcentos.h"

namespace ColunasPlanilha {

QString TituloComparavel(const QString& titulo)
{
    return SemAcentos(titulo).simplified();
}

} // namespace ColunasPlanilha
