/*
 * Creates the windows that last the whole run, main window first, because the others are built on
 * its TProposta or its datasets. Each global is set right after its window exists. Destruir tears
 * them down in reverse order, clearing each global before its window is deleted. It runs from the
 * destructor and, when construction throws partway, before the exception is rethrown.
 */
#include "TJanelas.h"

#include "TfrmDetalheProduto.h"
#include "TfrmFornecedor.h"
#include "TfrmProposta.h"
#include "TfrmQuadroSocietario.h"
#include "TfrmRepresentante.h"

#include <initializer_list>

namespace {

// The global is cleared before reset, so code running during the window's destruction never
// reaches it through the global. It works on an empty pointer, which lets Destruir run after a
// partial construction.
template <class Janela>
void DestruirJanela(std::unique_ptr<Janela>& janela, Janela*& global)
{
    global = nullptr;
    janela.reset();
}

} // namespace

TJanelas::TJanelas(const QString& arquivoInicial)
{
    try {
        proposta_ = std::make_unique<TfrmProposta>(arquivoInicial);
        frmProposta = proposta_.get();
        TProposta& documento = proposta_->proposta;
        detalheProduto_ = std::make_unique<TfrmDetalheProduto>(documento.mdProdutos);
        frmDetalheProduto = detalheProduto_.get();
        fornecedor_ = std::make_unique<TfrmFornecedor>(documento);
        frmFornecedor = fornecedor_.get();
        representante_ = std::make_unique<TfrmRepresentante>(documento.fornecedor);
        frmRepresentante = representante_.get();
        quadroSocietario_ = std::make_unique<TfrmQuadroSocietario>(documento.fornecedor);
        frmQuadroSocietario = quadroSocietario_.get();
        // Each of the four secondary windows is handed to the main window's AtenderAjuda.
        for (QWidget* janela : std::initializer_list<QWidget*>{detalheProduto_.get(), fornecedor_.get(),
                                                               representante_.get(), quadroSocietario_.get()})
            proposta_->AtenderAjuda(*janela);
    } catch (...) {
        // No global may point at a window that is gone.
        Destruir();
        throw;
    }
}

TJanelas::~TJanelas()
{
    Destruir();
}

void TJanelas::Destruir()
{
    DestruirJanela(quadroSocietario_, frmQuadroSocietario);
    DestruirJanela(representante_, frmRepresentante);
    DestruirJanela(fornecedor_, frmFornecedor);
    DestruirJanela(detalheProduto_, frmDetalheProduto);
    DestruirJanela(proposta_, frmProposta);
}
