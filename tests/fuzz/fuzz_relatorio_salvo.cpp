// Fuzz target for the saved report: any bytes either open as pages or are
// refused with the reader's own message; never a crash, a hang or an
// allocation the bytes do not pay for.

#include "Errors.h"
#include "TLeitorQrp.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    QBuffer origem;
    origem.setData(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    origem.open(QIODevice::ReadOnly);
    try {
        const TRelatorioSalvo relatorio = LerRelatorioSalvo(origem, static_cast<qint64>(tamanho), QStringLiteral("x.qrp"));
        for (const TPagina& pagina : relatorio.paginas)
            for (const TItemPagina& item : pagina.itens)
                if (item.tipo > TItemPagina::Tipo::Retangulo || item.texto.size() > static_cast<qsizetype>(tamanho))
                    __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
