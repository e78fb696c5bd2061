#include "AjudaEVersao.h"
#include "AjudaProposta.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "TApplication.h"
#include "TJanelas.h"
#include "TovQRPreviewInterface.h"
#include "TfrmProposta.h"

#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    // Answered before the application exists: no display is needed for them.
    const TAjudaDoPrograma programa{
        "proposta", "Uso: proposta [ARQUIVO.ovl]\nAbre numa janela a proposta de preços da licitação ARQUIVO.ovl.\n",
        kAjudaProposta};
    if (const std::optional<int> respondida = ResponderAjudaOuVersao(argc, argv, programa))
        return *respondida;

    TApplication application(argc, argv);
    // Where the settings live: the windows' places and columns.
    TApplication::setOrganizationName(QStringLiteral("Proposta Software"));
    TApplication::setOrganizationDomain(QStringLiteral("propostasoftware.com.br"));
    TApplication::setApplicationName(QStringLiteral("Proposta"));
    CarregarTraducoesQt(application);
    // Tells the desktop which entry (and so which icon) the windows belong to.
    TApplication::setDesktopFileName(QStringLiteral("proposta"));
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/proposta.svg")));
    MessageBoxInteraction caixasDeMensagem;
    InstallInteractionHandler(&caixasDeMensagem);
    // Every report preview opens in the program's own window.
    RegistrarInterfacePrevia(std::make_unique<TovQRPreviewInterface>());

    const QStringList argumentos = application.arguments();
    std::unique_ptr<TJanelas> janelas;
    // An error while the windows are created ends the program, after it is
    // shown like any other.
    const bool criadas = DispatchGuarded([&] {
        janelas = std::make_unique<TJanelas>(argumentos.value(1));
        return true;
    });
    if (!criadas)
        return 1;

    janelas->Proposta().show();
    const int resultado = application.exec();
    janelas.reset();
    InstallInteractionHandler(nullptr);
    return resultado;
}
