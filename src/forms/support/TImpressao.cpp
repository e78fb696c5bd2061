#include "TImpressao.h"

#include "Errors.h"
#include "TPintorPagina.h"
#include "TrelPropos.h"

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

namespace {

// The printer, or the file a PDF printer writes.
QString Destino(const QPrinter& impressora)
{
    return impressora.outputFormat() == QPrinter::PdfFormat ? impressora.outputFileName() : impressora.printerName();
}

} // namespace

void ImprimirPaginas(QPrinter& impressora, const TFolha& folha, const std::vector<TPagina>& paginas)
{
    PrepararImpressora(impressora, folha);
    const int total = static_cast<int>(paginas.size());
    const int primeira = impressora.fromPage() > 0 ? std::max(1, impressora.fromPage()) : 1;
    const int ultima = impressora.toPage() > 0 ? std::min(total, impressora.toPage()) : total;
    if (impressora.outputFormat() == QPrinter::NativeFormat && impressora.printerName().isEmpty())
        throw Exception(QStringLiteral("Nenhuma impressora instalada."));
    if (primeira > ultima)
        throw Exception(QStringLiteral("Não há páginas a imprimir entre as páginas escolhidas."));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        throw Exception(QStringLiteral("Não foi possível imprimir em %1.").arg(Destino(impressora)));
    const double pixelsPorMm = impressora.resolution() / 25.4;
    for (int numero = primeira; numero <= ultima; ++numero) {
        if (numero > primeira && !impressora.newPage())
            throw Exception(QStringLiteral("A impressão em %1 não aceitou uma nova página.").arg(Destino(impressora)));
        TPintorPagina::Pintar(pintor, paginas[static_cast<size_t>(numero - 1)], folha, pixelsPorMm);
    }
    if (!pintor.end())
        throw Exception(QStringLiteral("Não foi possível concluir a impressão em %1.").arg(Destino(impressora)));
}

void AplicarOpcoes(QPrinter& impressora, const TOpcoesImpressora& opcoes)
{
    if (!opcoes.impressora.isEmpty())
        impressora.setPrinterName(opcoes.impressora);
    impressora.setCopyCount(opcoes.copias);
    impressora.setCollateCopies(opcoes.agrupar);
    impressora.setColorMode(opcoes.colorido ? QPrinter::Color : QPrinter::GrayScale);
    if (opcoes.qualidade > 0)
        impressora.setResolution(opcoes.qualidade);
    impressora.setDuplex(opcoes.frenteEVerso ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    impressora.setFromTo(opcoes.primeiraPagina, opcoes.ultimaPagina);
}

TOpcoesImpressora OpcoesDe(const QPrinter& impressora)
{
    TOpcoesImpressora opcoes;
    opcoes.impressora = impressora.outputFormat() == QPrinter::NativeFormat ? impressora.printerName() : QString();
    opcoes.copias = impressora.copyCount();
    opcoes.agrupar = impressora.collateCopies();
    opcoes.colorido = impressora.colorMode() == QPrinter::Color;
    opcoes.qualidade = impressora.resolution();
    opcoes.frenteEVerso = impressora.duplex() != QPrinter::DuplexNone;
    opcoes.primeiraPagina = impressora.fromPage();
    opcoes.ultimaPagina = impressora.toPage();
    return opcoes;
}
