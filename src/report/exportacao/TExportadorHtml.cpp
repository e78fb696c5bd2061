/*
 * Writes the HTML export. Comecar writes the head, with a stylesheet sized to the sheet. Each page
 * becomes a positioned div, and TItemHtml turns its items into absolutely placed spans and divs.
 * Terminar closes the document. Positions and sizes are written in millimetres through TMarcacao.
 */
#include "TExportadorHtml.h"

#include "TMarcacao.h"
#include "TMetricaFonte.h"

#include <QIODevice>

namespace {

// Receives a page's items through Visitar and appends one element per item to the page's
// TMarcacao.
class TItemHtml {
public:
    explicit TItemHtml(TMarcacao& html) : html_(html) {}

    void Texto(const TItemPagina& item)
    {
        Caixa("<span", item.x, item.y, item.largura);
        html_ << ";font-size:";
        html_.Mm(item.pontos) << "pt";
        // Left is the default alignment, so only right and centre are written.
        if (item.alinhamento != TAlinhamento::Esquerda)
            html_ << ";text-align:" << (item.alinhamento == TAlinhamento::Direita ? "right" : "center");
        if (item.negrito)
            html_ << ";font-weight:bold";
        if (item.cor != kPreto) {
            html_ << ";color:";
            html_.Cor(item.cor);
        }
        // No background is written for white or for no colour, since the page itself is white.
        if (item.fundo != kSemCor && item.fundo != kBranco) {
            html_ << ";background:";
            html_.Cor(item.fundo);
        }
        html_ << "\">";
        html_.Texto(item.texto) << "</span>\n";
    }

    void Linha(const TItemPagina& item)
    {
        // A line is a zero-height div drawn by its top border; moving up half the thickness
        // centres the border on item.y.
        Caixa("<div", item.x, item.y - item.espessura / 2, item.largura);
        html_ << ";height:0;border-top:";
        Traco(item);
        html_ << "\"></div>\n";
    }

    void Retangulo(const TItemPagina& item)
    {
        Caixa("<div", item.x, item.y, item.largura);
        html_ << ";height:";
        html_.Mm(item.altura) << "mm;border:";
        Traco(item);
        if (item.fundo != kSemCor) {
            html_ << ";background:";
            html_.Cor(item.fundo);
        }
        html_ << "\"></div>\n";
    }

private:
    void Caixa(const char* abertura, float x, float y, float largura)
    {
        html_ << abertura << " style=\"left:";
        html_.Mm(x) << "mm;top:";
        html_.Mm(y) << "mm;width:";
        html_.Mm(largura) << "mm";
    }
    void Traco(const TItemPagina& item)
    {
        html_.Mm(item.espessura) << "mm solid ";
        html_.Cor(item.cor);
    }

    TMarcacao& html_;
};

} // namespace

void TExportadorHtml::Comecar()
{
    // The line height in points per point of font size, a plain factor that the span's line-height
    // multiplies by its own font size.
    const double alturaLinha = TMetricaFonte::AlturaLinha(1) / TMetricaFonte::kMmPorPonto;
    TMarcacao titulo;
    titulo.Texto(Folha().titulo);
    // %2 and %3 each appear twice, and arg fills every occurrence with the sheet's width and
    // height.
    const QString inicio = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "@page { size: %2mm %3mm; margin: 0 }\n"
        "body { margin: 0; background: #808080 }\n"
        ".pagina { position: relative; overflow: hidden; width: %2mm; height: %3mm; margin: 4mm auto; "
        "background: #FFFFFF; font-family: Arial, 'Liberation Sans', Helvetica, sans-serif; "
        "break-after: page }\n"
        ".pagina:last-child { break-after: auto }\n"
        ".pagina span, .pagina div { position: absolute; box-sizing: border-box }\n"
        ".pagina span { white-space: pre; overflow: hidden; line-height: %4 }\n"
        "@media print { body { background: none } .pagina { margin: 0 } }\n"
        "</style>\n</head>\n<body>\n")
                              .arg(QString::fromUtf8(titulo.Bytes()), QString::number(Folha().largura, 'f', 2),
                                   QString::number(Folha().altura, 'f', 2), QString::number(alturaLinha, 'f', 3));
    Saida().write(inicio.toUtf8());
}

void TExportadorHtml::Pagina(const TPagina& pagina)
{
    TMarcacao html;
    html << "<div class=\"pagina\" id=\"pagina-";
    html.Inteiro(pagina.numero) << "\">\n";
    TItemHtml alvo(html);
    for (const TItemPagina& item : pagina.itens)
        Visitar(item, alvo);
    html << "</div>\n";
    // Each page is written as soon as it is built, so only one page's markup is held at a time.
    Saida().write(html.Bytes());
}

void TExportadorHtml::Terminar()
{
    Saida().write("</body>\n</html>\n");
}
