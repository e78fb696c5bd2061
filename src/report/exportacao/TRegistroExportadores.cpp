/*
 * Holds the export formats offered by the preview's save dialog and answers from them: the
 * dialog's filter, the format an extension names, and the format a file is finally saved in. Both
 * tables are function-local statics, built on the first call and returned by reference, so the
 * pointers FormatoDaExtensao returns stay valid. The saved-report format is kept apart from the
 * list and is checked before it.
 */
#include "TRegistroExportadores.h"

#include "TExportadorCsv.h"
#include "TExportadorHtml.h"
#include "TExportadorPdf.h"
#include "TExportadorQrp.h"
#include "TExportadorQrx.h"
#include "TExportadorRtf.h"
#include "TExportadorTxt.h"
#include "TExportadorWmf.h"
#include "TExportadorXls.h"

#include <QFileInfo>

namespace {

template <class Exportador>
TRegistroExportador Registro(const char* nome, const char* extensao, const char* classe)
{
    // Pairs the Latin-1 name and extension with a class reference for the Exportador template
    // argument, under the given class name.
    return {QString::fromLatin1(nome), QString::fromLatin1(extensao),
            TClassRef<TExportador>::Of<Exportador>(QString::fromLatin1(classe))};
}

} // namespace

const std::vector<TRegistroExportador>& ExportadoresRegistrados()
{
    static const std::vector<TRegistroExportador> registrados = {
        Registro<TExportadorTxt>("Text file", "TXT", "TExportadorTxt"),
        Registro<TExportadorCsv>("Comma Separated", "CSV", "TExportadorCsv"),
        Registro<TExportadorPdf>("PDF document", "PDF", "TExportadorPdf"),
        Registro<TExportadorQrx>("QRX document (XML)", "QRX", "TExportadorQrx"),
        Registro<TExportadorHtml>("HTML document", "HTM", "TExportadorHtml"),
        Registro<TExportadorXls>("Excel spreadsheet", "XLS", "TExportadorXls"),
        Registro<TExportadorRtf>("RTF File", "RTF", "TExportadorRtf"),
        Registro<TExportadorWmf>("WMF File", "WMF", "TExportadorWmf"),
    };
    return registrados;
}

const TRegistroExportador& FormatoRelatorioSalvo()
{
    static const TRegistroExportador salvo = Registro<TExportadorQrp>("QuickReport file", "QRP", "TExportadorQrp");
    return salvo;
}

QString FiltroSalvarComo()
{
    const TRegistroExportador& salvo = FormatoRelatorioSalvo();
    // The report's own format has no blank before its pattern.
    QString filtro = salvo.nome + QStringLiteral("(*.") + salvo.extensao + QStringLiteral(")|*.") + salvo.extensao;
    // Each export format is added after a '|'. The result starts "QuickReport
    // file(*.QRP)|*.QRP|Text file (*.TXT)|*.TXT|…" and ends with the WMF entry.
    for (const TRegistroExportador& registro : ExportadoresRegistrados())
        filtro += u'|' + registro.nome + QStringLiteral(" (*.") + registro.extensao + QStringLiteral(")|*.")
                  + registro.extensao;
    return filtro;
}

const TRegistroExportador* FormatoDaExtensao(const QString& extensao)
{
    if (extensao.compare(FormatoRelatorioSalvo().extensao, Qt::CaseInsensitive) == 0)
        return &FormatoRelatorioSalvo();
    for (const TRegistroExportador& registro : ExportadoresRegistrados())
        if (extensao.compare(registro.extensao, Qt::CaseInsensitive) == 0)
            return &registro;
    return nullptr;
}

const TRegistroExportador& FormatoParaSalvar(QString& arquivo, const TRegistroExportador& escolhido)
{
    // Only the file name is searched, so a dot in a directory name is never taken as an extension.
    const QString nome = QFileInfo(arquivo).fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    // ponto > 0 means a name that starts with its only dot, such as ".pdf", counts as having no
    // extension. With TXT chosen, "proposta.pdf" is saved as PDF, "proposta" becomes
    // "proposta.TXT" and "proposta.v2" becomes "proposta.v2.TXT".
    if (ponto > 0)
        if (const TRegistroExportador* formato = FormatoDaExtensao(nome.mid(ponto + 1)))
            return *formato;
    // The extension is added in the table's own letter case.
    arquivo += u'.' + escolhido.extensao;
    return escolhido;
}
