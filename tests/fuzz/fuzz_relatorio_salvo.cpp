// Fuzz target for the saved report: any bytes either open as pages or are
// refused with the reader's own message; never a crash, a hang or an
// allocation the bytes do not pay for, and what opens stays within the
// limits of a saved report.

#include "Errors.h"
#include "TFormatoQrp.h"
#include "TLeitorQrp.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    QBuffer origem;
    origem.setData(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    origem.open(QIODevice::ReadOnly);
    try {
        const TRelatorioSalvo relatorio = LerRelatorioSalvo(origem, static_cast<qint64>(tamanho), QStringLiteral("x.qrp"));
        const TFolha& folha = relatorio.folha;
        if (std::max(folha.largura, folha.altura) > TFormatoQrp::kMaiorLadoDaFolha)
            __builtin_trap();
        for (const TPagina& pagina : relatorio.paginas) {
            if (pagina.itens.size() < TFormatoQrp::kMenorPagina || pagina.itens.size() > TFormatoQrp::kMaiorPagina)
                __builtin_trap();
            for (const TItemPagina& item : pagina.itens)
                if (item.tipo > TItemPagina::Tipo::Retangulo || item.texto.size() > static_cast<qsizetype>(tamanho)
                    || item.pontos > TFormatoQrp::kMaiorFonte || item.x + item.largura > folha.largura + 1)
                    __builtin_trap();
        }
    } catch (const Exception&) {
    }
    return 0;
}
