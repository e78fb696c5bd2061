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
    const qsizetype tamanho = Cp1252::EncodedLength(texto.texto);
    if (texto.alinhamento == TAlinhamento::Direita)
        inicio = Coluna(texto.x + texto.largura) - tamanho;
    else if (texto.alinhamento == TAlinhamento::Centro)
        inicio = Coluna(texto.x + texto.largura / 2) - tamanho / 2;
    return std::max(inicio, ocupado == 0 ? 0 : ocupado + 1);
}

} // namespace

void TExportadorTxt::Pagina(const TPagina& pagina)
{
    // Columns are counted in the file's bytes, a character each.
    QByteArray texto;
    if (!primeira_)
        texto += "\f\r\n";
    primeira_ = false;
    for (const TLinhaDaPagina& linha : LinhasDaPagina(pagina)) {
        QByteArray conteudo;
        for (const TItemPagina* item : linha.textos) {
            const qsizetype inicio = Inicio(*item, conteudo.size());
            conteudo += QByteArray(inicio - conteudo.size(), ' ');
            Cp1252::AppendEncoded(conteudo, item->texto);
        }
        texto += conteudo + "\r\n";
    }
    Saida().write(texto);
}
