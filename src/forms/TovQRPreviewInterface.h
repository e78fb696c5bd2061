#pragma once

#include "TInterfacePrevia.h"

// The program's own preview window for every report: registered at
// start-up.
class TovQRPreviewInterface : public TInterfacePrevia {
public:
    void Show(TRelatorio& relatorio) override;
    void ShowModal(TRelatorio& relatorio) override;
};
