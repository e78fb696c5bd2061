#include "TExportacaoPlanilha.h"

#include "Conversions.h"
#include "FormulaCsv.h"
#include "RoundTo.h"
#include "TItensPlanilha.h"

#include <algorithm>

using ColunasPlanilha::kColunas;
using Tipo = TColunaPlanilha::Tipo;

namespace {

// In quotes when it holds a separator of any dialect: LibreOffice offers
// comma and tab as separators too, and a decimal comma outside quotes would
// split a number in two.
void AcrescentarValor(QByteArray& csv, const QString& texto)
{
    const bool aspas = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return c == u';' || c == u',' || c == u'\t' || c == u'"' || c == u'\n' || c == u'\r';
    });
    if (!aspas) {
        csv += texto.toUtf8();
        return;
    }
    QString citado = texto;
    citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    csv += '"';
    csv += citado.toUtf8();
    csv += '"';
}

// Up to four decimals as the program shows them; a value with more keeps
// every digit, so that reading the file back changes nothing.
QString Numero(double valor)
{
    if (Round_To(valor, 4) == valor)
        return FormatFloat(QStringLiteral("0.00##"), valor);
    return FloatToStr(valor);
}

} // namespace

QByteArray PlanilhaCsv(const TItensPlanilha& itens)
{
    QByteArray csv("\xEF\xBB\xBF");
    csv.reserve(static_cast<qsizetype>(itens.Quantidade()) * 256);
    for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
        if (coluna > 0)
            csv += ';';
        AcrescentarValor(csv, kColunas[coluna].Titulo());
    }
    csv += "\r\n";
    for (int linha = 0; linha < itens.Quantidade(); ++linha) {
        for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
            if (coluna > 0)
                csv += ';';
            const QVariant valor = itens.Valor(linha, static_cast<int>(coluna));
            if (valor.isNull())
                continue;
            switch (kColunas[coluna].tipo) {
            case Tipo::Codigo:
                csv += FormatFloat(QStringLiteral("000"), valor.toDouble()).toLatin1();
                break;
            case Tipo::Numero:
                AcrescentarValor(csv, Numero(valor.toDouble()));
                break;
            case Tipo::Texto: {
                // A formula a lot or brand name would become in the spreadsheet.
                const QString texto = valor.toString();
                AcrescentarValor(csv, PareceFormula(texto) ? u'\'' + texto : texto);
                break;
            }
            }
        }
        csv += "\r\n";
    }
    return csv;
}
