#pragma once

#include "TExportador.h"
#include "TFormatoQrp.h"

#include <QByteArray>

#include <cstdint>

// Saves the pages as a report file of our own (QRP), which the preview
// opens again: the same pages, item by item.
class TExportadorQrp : public TExportador {
public:
    using TExportador::TExportador;

protected:
    void Comecar() override;
    void Pagina(const TPagina& pagina) override;
    void Terminar() override;

private:
    void Escrever();

    QByteArray bytes_;
    TFormatoQrp::TCrc32 crc_;
    std::uint32_t paginas_ = 0;
};
