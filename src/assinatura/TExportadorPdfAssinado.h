#pragma once

#include "AssinaturaPdf.h"
#include "TExportadorPdf.h"

#include <functional>

class TCredencial;

// The pages as a signed PDF: the PDF is made whole in memory, signed, and
// only then written through the safe save, so that no unsigned file is
// left when signing fails. The last page tells where the mark goes.
class TExportadorPdfAssinado : public TExportadorPdf {
public:
    using Lugar = std::function<TLugarDaMarca(const TPagina& ultima)>;

    TExportadorPdfAssinado(const QString& arquivo, TvoGravacaoSegura::Nome nome, const TCredencial& credencial,
                           Lugar lugar);

protected:
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    const TCredencial& credencial_;
    Lugar lugar_;
    TPagina ultima_;
};
