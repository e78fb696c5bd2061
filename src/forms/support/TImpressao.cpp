#include "TImpressao.h"

#include "Errors.h"
#include "TPintorPagina.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

void PrepararImpressora(QPrinter& impressora, const TFolha& folha)
{
    const bool deitada = folha.largura > folha.altura;
    const QSizeF retrato = deitada ? QSizeF(folha.altura, folha.largura) : QSizeF(folha.largura, folha.altura);
    impressora.setPageSize(QPageSize(retrato, QPageSize::Millimeter));
    impressora.setPageOrientation(deitada ? QPageLayout::Landscape : QPageLayout::Portrait);
    impressora.setFullPage(true);
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    impressora.setDocName(folha.titulo);
}

void ImprimirPaginas(QPrinter& impressora, const TFolha& folha, const std::vector<TPagina>& paginas)
{
    PrepararImpressora(impressora, folha);
    const int total = static_cast<int>(paginas.size());
    const int primeira = impressora.fromPage() > 0 ? std::max(1, impressora.fromPage()) : 1;
    const int ultima = impressora.toPage() > 0 ? std::min(total, impressora.toPage()) : total;
    if (primeira > ultima)
        throw Exception(QStringLiteral("Não há páginas a imprimir entre as páginas escolhidas."));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        throw Exception(QStringLiteral("Não foi possível imprimir na impressora %1.").arg(impressora.printerName()));
    const double pixelsPorMm = impressora.resolution() / 25.4;
    for (int numero = primeira; numero <= ultima; ++numero) {
        if (numero > primeira && !impressora.newPage())
            throw Exception(QStringLiteral("A impressora %1 não aceitou uma nova página.").arg(impressora.printerName()));
        TPintorPagina::Pintar(pintor, paginas[static_cast<size_t>(numero - 1)], folha, pixelsPorMm);
    }
    if (!pintor.end())
        throw Exception(QStringLiteral("Não foi possível concluir a impressão na impressora %1.").arg(impressora.printerName()));
}
