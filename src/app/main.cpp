#include "MessageBoxes.h"
#include "Messages.h"
#include "TApplication.h"
#include "TfrmDetalheProduto.h"
#include "TfrmProposta.h"

#include <memory>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    CarregarTraducoesQt(application);
    MessageBoxInteraction caixasDeMensagem;
    InstallInteractionHandler(&caixasDeMensagem);

    const QStringList argumentos = application.arguments();
    std::unique_ptr<TfrmProposta> principal;
    std::unique_ptr<TfrmDetalheProduto> detalhe;
    // An error while the windows are created ends the program, after it is
    // shown like any other.
    const bool criadas = DispatchGuarded([&] {
        principal = std::make_unique<TfrmProposta>(argumentos.value(1));
        frmProposta = principal.get();
        detalhe = std::make_unique<TfrmDetalheProduto>(principal->proposta.mdProdutos);
        frmDetalheProduto = detalhe.get();
        return true;
    });
    if (!criadas)
        return 1;

    principal->show();
    const int resultado = application.exec();
    frmDetalheProduto = nullptr;
    frmProposta = nullptr;
    InstallInteractionHandler(nullptr);
    return resultado;
}
