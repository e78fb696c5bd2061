#include "TvoValidacaoCpf.h"

namespace {

constexpr int PesosPrimeiro[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
// The last weight applies to the first check digit.
constexpr int PesosSegundo[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

} // namespace

TvoValidacaoCpf::TvoValidacaoCpf(bool mostrarMensagens)
    : TvoValidacaoDocumento(mostrarMensagens, {u"CPF", u"999.999.999-99", PesosPrimeiro, PesosSegundo})
{
}
