/*
 * Gives the shared document check the CNPJ name, its mask and two weight tables, one of 12 weights
 * and one of 13.
 */
#include "TvoValidacaoCnpj.h"

namespace {

constexpr int PesosPrimeiro[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr int PesosSegundo[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

} // namespace

TvoValidacaoCnpj::TvoValidacaoCnpj(bool mostrarMensagens)
    : TvoValidacaoDocumento(mostrarMensagens, {u"CNPJ", u"99.999.999/9999-99", PesosPrimeiro, PesosSegundo})
{
}
