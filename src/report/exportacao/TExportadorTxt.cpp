#include "TExportadorTxt.h"

#include "Cp1252.h"
#include "TLinhasDaPagina.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPorColuna = 1.5;

qsizetype Coluna(double mm)
{
    return std::max<qsizetype>(0, std::lround(mm / kMmPorColuna));
}

// Where the text starts: at its place, or one blank after what the line
// already holds.
qsizetype Inicio(const TItemPagina& texto, qsizetype ocupado)
{
    qsizetype inicio = Coluna(texto.x);
    if (texto.alinhamento == TAlinhamento::Direita)
        inicio = Coluna(texto.x + texto.largura) - texto.texto.size();
    else if (texto.alinhamento == TAlinhamento::Centro)
        inicio = Coluna(texto.x + texto.largura / 2) - texto.texto.size() / 2;
    return std::max(inicio, ocupado == 0 ? 0 : ocupado + 1);
}

} // namespace

void TExportadorTxt::Pagina(const TPagina& pagina)
{
    QString texto;
    if (!primeira_)
        texto += QStringLiteral("\f\r\n");
    primeira_ = false;
    for (const TLinhaDaPagina& linha : LinhasDaPagina(pagina)) {
        QString conteudo;
        for (const TItemPagina* item : linha.textos) {
            const qsizetype inicio = Inicio(*item, conteudo.size());
            conteudo += QString(inicio - conteudo.size(), u' ');
            conteudo += item->texto;
        }
        texto += conteudo + QStringLiteral("\r\n");
    }
    Saida().write(Cp1252::Encode(texto));
}
