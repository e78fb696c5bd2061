/*
 * Prints report pages by always painting them first into a PDF. When the printer prints to PDF,
 * the PDF goes into the chosen file through TvoGravacaoSegura. Otherwise it goes into a temporary
 * file that is then handed to CUPS with options read from the QPrinter. ImprimirPaginas settles
 * the destination and page range, EscreverPdf fits each page to the paper, and EnviarParaFila
 * submits the job. AplicarOpcoes and OpcoesDe copy settings between TOpcoesImpressora and a
 * QPrinter, a pair GarantirDestino uses when it moves a printer with no destination to the system
 * default.
 */
#include "TImpressao.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TPintorPagina.h"
#include "TRelatorio.h"
#include "TvoGravacaoSegura.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

namespace {

// Qt makes a printer without a destination on a system without printers
// (a PDF one with no file); the default printer is looked for again, since
// one may have been installed since the printer was made.
void GarantirDestino(QPrinter& impressora)
{
    // Native output needs a printer name and PDF output a file name; lacking the one its format
    // uses is what counts as no destination.
    const bool semDestino = impressora.outputFormat() == QPrinter::NativeFormat
                                ? impressora.printerName().isEmpty()
                                : impressora.outputFileName().isEmpty();
    if (!semDestino)
        return;
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (padrao.isNull())
        throw Exception(QStringLiteral("Nenhuma impressora instalada."));
    // Changing the destination starts the printer's settings over.
    TOpcoesImpressora opcoes = OpcoesDe(impressora);
    opcoes.impressora = padrao.printerName();
    impressora.setOutputFormat(QPrinter::NativeFormat);
    AplicarOpcoes(impressora, opcoes);
}

// The scale at which the sheet fits the paper, and where it starts on it.
struct Encaixe {
    double escala = 1;
    QPointF origem;
};

Encaixe EncaixeNoPapel(const QPageLayout& leiaute, const TFolha& folha)
{
    const QRectF papel = leiaute.fullRect(QPageLayout::Millimeter);
    Encaixe encaixe;
    // A sheet without a size keeps scale 1 and the paper's corner as origin.
    if (folha.largura <= 0 || folha.altura <= 0)
        return encaixe;
    // The smaller ratio keeps the whole sheet on the paper: a 297×210 mm sheet on 210×297 mm paper
    // gives min(0.707, 1.414) = 0.707, so the sheet shrinks to 210×148.5 and the origin is (0,
    // 74.25) mm.
    const double escala = std::min(papel.width() / folha.largura, papel.height() / folha.altura);
    // The same paper measured in whole points is not a different paper.
    if (std::abs(escala - 1) > 0.005) {
        encaixe.escala = escala;
        encaixe.origem = QPointF((papel.width() - folha.largura * escala) / 2,
                                 (papel.height() - folha.altura * escala) / 2);
    }
    return encaixe;
}

// The pages from primeira to ultima (from 1) as a PDF on the printer's
// paper, into the device; each page a step of the progress.
void EscreverPdf(QIODevice& destino, const QPrinter& impressora, const TFolha& folha,
                 const std::vector<TPagina>& paginas, int primeira, int ultima, TAndamento* andamento)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(folha.titulo);
    pdf.setResolution(impressora.resolution());
    pdf.setPageLayout(impressora.pageLayout());
    QPainter pintor;
    if (!pintor.begin(&pdf))
        throw Exception(QStringLiteral("Erro ao gerar o PDF da impressão."));
    // The origin is in millimetres and the painter works in device pixels; at 300 dpi one
    // millimetre is about 11.8 pixels.
    const double pixelsPorMm = pdf.resolution() / 25.4;
    const Encaixe encaixe = EncaixeNoPapel(pdf.pageLayout(), folha);
    for (int numero = primeira; numero <= ultima; ++numero) {
        if (andamento)
            andamento->Passo(numero - primeira, ultima - primeira + 1);
        // The writer starts with a page already open, so every page but the first asks for a new
        // one.
        if (numero > primeira)
            pdf.newPage();
        // save and restore keep each page's translation from adding to the next one's.
        pintor.save();
        pintor.translate(encaixe.origem * pixelsPorMm);
        // Pages are numbered from 1 and the vector from 0; the scale passed folds the
        // millimetre-to-pixel factor and the fit into one.
        TPintorPagina::Pintar(pintor, paginas[static_cast<size_t>(numero - 1)], folha, pixelsPorMm * encaixe.escala);
        pintor.restore();
    }
    if (!pintor.end())
        throw Exception(QStringLiteral("Erro ao gerar o PDF da impressão."));
}

// The finished PDF to the printer's queue, with the printer's paper,
// orientation, copies and sides, as Qt's own CUPS printing sends them.
void EnviarParaFila(const QPrinter& impressora, const QString& arquivo, const QString& titulo)
{
    cups_option_t* opcoes = nullptr;
    int quantas = 0;
    // cupsAddOption may move the array and returns the new count, so both are written back on
    // every call.
    const auto opcao = [&](const char* nome, const QByteArray& valor) {
        quantas = cupsAddOption(nome, valor.constData(), quantas, &opcoes);
    };
    const QPageLayout leiaute = impressora.pageLayout();
    opcao("media", leiaute.pageSize().key().toLocal8Bit());
    // Copies and collation are sent only for more than one copy.
    if (impressora.copyCount() > 1) {
        opcao("copies", QByteArray::number(impressora.copyCount()));
        if (impressora.collateCopies())
            opcao("Collate", "True");
    }
    const bool deitada = leiaute.orientation() == QPageLayout::Landscape;
    switch (impressora.duplex()) {
    case QPrinter::DuplexNone:
        opcao("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        // With automatic duplex the binding edge follows the orientation: landscape flips on the
        // short edge, portrait on the long.
        opcao("sides", deitada ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        opcao("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        opcao("sides", "two-sided-short-edge");
        break;
    }
    if (deitada)
        opcao("landscape", "");
    // An instance ("fila/instancia") prints on its queue.
    const QByteArray fila = impressora.printerName().section(u'/', 0, 0).toLocal8Bit();
    // cupsPrintFile returns the job number, 0 on failure with the reason in cupsLastErrorString;
    // the options are freed before the check so a throw cannot skip it.
    const int trabalho = cupsPrintFile(fila.constData(), QFile::encodeName(arquivo).constData(),
                                       titulo.toUtf8().constData(), quantas, opcoes);
    cupsFreeOptions(quantas, opcoes);
    if (trabalho == 0)
        throw Exception(QStringLiteral("Não foi possível imprimir em %1.\n%2")
                            .arg(impressora.printerName(), QString::fromUtf8(cupsLastErrorString())));
}

} // namespace

void ImprimirPaginas(QPrinter& impressora, const TFolha& folha, const std::vector<TPagina>& paginas,
                     TAndamento* andamento)
{
    GarantirDestino(impressora);
    const int total = static_cast<int>(paginas.size());
    // A value of 0 means no limit; otherwise the range is clamped to the pages there are: toPage
    // 12 on 8 pages prints up to 8, while fromPage 10 leaves primeira above ultima.
    const int primeira = impressora.fromPage() > 0 ? std::max(1, impressora.fromPage()) : 1;
    const int ultima = impressora.toPage() > 0 ? std::min(total, impressora.toPage()) : total;
    if (primeira > ultima)
        throw Exception(QStringLiteral("Não há páginas a imprimir entre as páginas escolhidas."));
    // The pages are made whole before anything reaches the file or the
    // printer: a print cancelled or failed halfway leaves neither a file nor
    // a job.
    if (impressora.outputFormat() == QPrinter::PdfFormat) {
        const QString arquivo = impressora.outputFileName();
        // Concluir is reached only after the last page is painted; an Exception from any step is
        // raised again with the file's name in front.
        try {
            TvoGravacaoSegura gravacao(arquivo);
            EscreverPdf(gravacao.Abrir(), impressora, folha, paginas, primeira, ultima, andamento);
            gravacao.Concluir();
        } catch (const Exception& erro) {
            throw Exception(QStringLiteral("Não foi possível imprimir em %1.\n%2").arg(arquivo, erro.Message()));
        }
        return;
    }
    // QTemporaryFile replaces the XXXXXX with a unique suffix and removes the file when temporario
    // goes out of scope, after the job has been submitted.
    QTemporaryFile temporario(QDir::temp().filePath(QStringLiteral("proposta-impressao-XXXXXX.pdf")));
    if (!temporario.open())
        throw Exception(QStringLiteral("Não foi possível imprimir em %1.").arg(impressora.printerName()));
    EscreverPdf(temporario, impressora, folha, paginas, primeira, ultima, andamento);
    // Closed so the whole PDF is on disk before CUPS reads it by name.
    temporario.close();
    EnviarParaFila(impressora, temporario.fileName(), folha.titulo);
}

void AplicarOpcoes(QPrinter& impressora, const TOpcoesImpressora& opcoes)
{
    if (!opcoes.impressora.isEmpty())
        impressora.setPrinterName(opcoes.impressora);
    // Full page with zero margins makes the layout the whole paper, the rectangle EncaixeNoPapel
    // measures.
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(opcoes.papel, opcoes.orientacao, QMarginsF(), QPageLayout::Millimeter));
    // A negative paper source or a quality of 0 or less leaves the printer's current value.
    if (opcoes.origemPapel >= 0)
        impressora.setPaperSource(static_cast<QPrinter::PaperSource>(opcoes.origemPapel));
    impressora.setCopyCount(opcoes.copias);
    impressora.setCollateCopies(opcoes.agrupar);
    impressora.setColorMode(opcoes.colorido ? QPrinter::Color : QPrinter::GrayScale);
    if (opcoes.qualidade > 0)
        impressora.setResolution(opcoes.qualidade);
    // Only on or off is kept: on becomes automatic, so EnviarParaFila picks the edge from the
    // orientation.
    impressora.setDuplex(opcoes.frenteEVerso ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    impressora.setFromTo(opcoes.primeiraPagina, opcoes.ultimaPagina);
}

TOpcoesImpressora OpcoesDe(const QPrinter& impressora)
{
    TOpcoesImpressora opcoes;
    // A PDF printer gives an empty name, which AplicarOpcoes then leaves alone instead of naming a
    // queue.
    opcoes.impressora = impressora.outputFormat() == QPrinter::NativeFormat ? impressora.printerName() : QString();
    const QPageLayout leiaute = impressora.pageLayout();
    opcoes.papel = leiaute.pageSize();
    opcoes.orientacao = leiaute.orientation();
    opcoes.origemPapel = impressora.paperSource();
    opcoes.copias = impressora.copyCount();
    opcoes.agrupar = impressora.collateCopies();
    opcoes.colorido = impressora.colorMode() == QPrinter::Color;
    opcoes.qualidade = impressora.resolution();
    opcoes.frenteEVerso = impressora.duplex() != QPrinter::DuplexNone;
    opcoes.primeiraPagina = impressora.fromPage();
    opcoes.ultimaPagina = impressora.toPage();
    return opcoes;
}

QString ArquivoProposto(const QString& titulo, const QString& pasta)
{
    // simplified trims the ends and folds runs of white space into one blank; control characters
    // and the listed ones then become hyphens, so "Proposta 1/2" becomes "Proposta 1-2".
    QString nome = titulo.simplified();
    // What Windows refuses too, so that the name travels.
    for (QChar& c : nome)
        if (c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'-';
    // A title of only blanks or nothing falls back to a fixed name.
    if (nome.isEmpty())
        nome = QStringLiteral("relatorio");
    return QDir(pasta.isEmpty() ? QDir::homePath() : pasta).filePath(nome);
}

QString ArquivoPdfProposto(const QString& titulo, const QString& pasta)
{
    return ArquivoProposto(titulo, pasta) + QStringLiteral(".pdf");
}
