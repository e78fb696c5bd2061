#pragma once

#include <memory>

class TRelatorio;

// What shows a report's pages in a window. The report knows no window: the
// program registers its own preview once, at start-up, before any window
// exists, and every preview request of a report goes through it.
class TInterfacePrevia {
public:
    virtual ~TInterfacePrevia() = default;
    // Opens the preview of the report's run and returns at once.
    virtual void Show(TRelatorio& relatorio) = 0;
    // Opens it and returns when the user has closed it.
    virtual void ShowModal(TRelatorio& relatorio) = 0;
};

void RegistrarInterfacePrevia(std::unique_ptr<TInterfacePrevia> previa);
// The registered preview; nullptr before the registration.
TInterfacePrevia* InterfacePrevia();
