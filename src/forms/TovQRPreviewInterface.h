#pragma once

#include "TInterfacePrevia.h"

// The program's own preview window for every report: registered at
// start-up.
class TovQRPreviewInterface : public TInterfacePrevia {
public:
    void Show(TrelPropos& relatorio) override;
    void ShowModal(TrelPropos& relatorio) override;
};
