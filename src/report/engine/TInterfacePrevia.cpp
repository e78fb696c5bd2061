/*
 * Holds the registered preview in a function-local static; registering again replaces and destroys
 * the previous one.
 */
#include "TInterfacePrevia.h"

namespace {

std::unique_ptr<TInterfacePrevia>& Registrada()
{
    static std::unique_ptr<TInterfacePrevia> previa;
    return previa;
}

} // namespace

void RegistrarInterfacePrevia(std::unique_ptr<TInterfacePrevia> previa)
{
    Registrada() = std::move(previa);
}

TInterfacePrevia* InterfacePrevia()
{
    return Registrada().get();
}
