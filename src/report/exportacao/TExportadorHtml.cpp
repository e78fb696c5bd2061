#include "TExportadorHtml.h"

#include "TFormatosItem.h"
#include "TMetricaFonte.h"

#include <QIODevice>

using namespace TFormatosItem;

namespace {

class TItemHtml {
public:
    explicit TItemHtml(QString& html) : html_(html) {}

    void Texto(const TItemPagina& item)
    {
        html_ += QStringLiteral("<span style=\"left:%1mm;top:%2mm;width:%3mm;font-size:%4pt")
                     .arg(Mm(item.x), Mm(item.y), Mm(item.largura), QString::number(static_cast<double>(item.pontos)));
        if (item.alinhamento != TAlinhamento::Esquerda)
            html_ += QStringLiteral(";text-align:") + (item.alinhamento == TAlinhamento::Direita ? QStringLiteral("right") : QStringLiteral("center"));
        if (item.negrito)
            html_ += QStringLiteral(";font-weight:bold");
        if (item.cor != kPreto)
            html_ += QStringLiteral(";color:") + Cor(item.cor);
        if (item.fundo != kSemCor && item.fundo != kBranco)
            html_ += QStringLiteral(";background:") + Cor(item.fundo);
        html_ += QStringLiteral("\">") + TextoMarcavel(item.texto).toHtmlEscaped() + QStringLiteral("</span>\n");
    }

    void Linha(const TItemPagina& item)
    {
        html_ += QStringLiteral("<div style=\"left:%1mm;top:%2mm;width:%3mm;height:0;border-top:%4mm solid %5\"></div>\n")
                     .arg(Mm(item.x), Mm(item.y - item.espessura / 2), Mm(item.largura), Mm(item.espessura), Cor(item.cor));
    }

    void Retangulo(const TItemPagina& item)
    {
        html_ += QStringLiteral("<div style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;border:%5mm solid %6")
                     .arg(Mm(item.x), Mm(item.y), Mm(item.largura), Mm(item.altura), Mm(item.espessura), Cor(item.cor));
        if (item.fundo != kSemCor)
            html_ += QStringLiteral(";background:") + Cor(item.fundo);
        html_ += QStringLiteral("\"></div>\n");
    }

private:
    QString& html_;
};

} // namespace

void TExportadorHtml::Comecar()
{
    const double alturaLinha = TMetricaFonte::AlturaLinha(1) / TMetricaFonte::kMmPorPonto;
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
                              .arg(TextoMarcavel(Folha().titulo).toHtmlEscaped(), Mm(Folha().largura),
                                   Mm(Folha().altura), QString::number(alturaLinha, 'f', 3));
    Saida().write(inicio.toUtf8());
}

void TExportadorHtml::Pagina(const TPagina& pagina)
{
    QString html = QStringLiteral("<div class=\"pagina\" id=\"pagina-%1\">\n").arg(pagina.numero);
    TItemHtml alvo(html);
    for (const TItemPagina& item : pagina.itens)
        Visitar(item, alvo);
    html += QStringLiteral("</div>\n");
    Saida().write(html.toUtf8());
}

void TExportadorHtml::Terminar()
{
    Saida().write("</body>\n</html>\n");
}
