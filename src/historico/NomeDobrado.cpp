#include "NomeDobrado.h"

#include "SemAcentos.h"

QString NomeDobrado(const QString& nome)
{
    return SemAcentos(nome).simplified();
}
