#include "TExportadorCsv.h"

#include "Cp1252.h"
#include "TLinhasDaPagina.h"

#include <QIODevice>

namespace {

QString Valor(QString texto)
{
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
