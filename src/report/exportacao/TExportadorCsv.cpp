/*
 * Turns each page's records into CSV lines. Values are joined by ";" and each line ends in CR LF.
 * The whole page is then encoded as Windows-1252 and written at once.
 */
#include "TExportadorCsv.h"

#include "Cp1252.h"
#include "FormulaCsv.h"
#include "TLinhasDaPagina.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

// "1.234,56" and "-0,50" as the report prints amounts: numbers, which a
// spreadsheet should read as numbers.
bool Numero(const QString& texto)
{
    // Groups of three digits separated by dots, with an optional decimal comma: "12,3" matches,
    // but "1234" does not.
    static const QRegularExpression numero(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    return numero.match(texto).hasMatch();
}

QString Valor(QString texto)
{
    // A text that a spreadsheet would take as a formula gets a leading apostrophe, unless it is an
    // amount like "-0,50", which stays a number.
    if (PareceFormula(texto) && !Numero(texto))
        texto.prepend(u'\'');
    if (!texto.contains(u';') && !texto.contains(u'"'))
        return texto;
    texto.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + texto + u'"';
}

} // namespace

void TExportadorCsv::Pagina(const TPagina& pagina)
{
    QString texto;
    for (const TRegistroDaPagina& registro : RegistrosDaPagina(pagina)) {
        for (size_t i = 0; i < registro.valores.size(); ++i) {
            if (i > 0)
                texto += u';';
            texto += Valor(registro.valores[i].texto);
        }
        texto += QStringLiteral("\r\n");
    }
    Saida().write(Cp1252::Encode(texto));
}
