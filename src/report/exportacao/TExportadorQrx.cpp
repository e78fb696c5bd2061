/*
 * Writes the report as an XML document in three steps that go straight to Saida in call order.
 * Comecar writes the declaration and the opening relatorio element with the sheet's title, size
 * and creation time. Each Pagina builds one pagina element in its own TMarcacao buffer, passing
 * every item through Visitar to TItemXml. Terminar writes the closing root tag, so the document is
 * only complete after it.
 */
#include "TExportadorQrx.h"

#include "TMarcacao.h"

#include <QIODevice>

namespace {

// Visitar target that appends one element per item to a TMarcacao owned by the caller; it keeps
// only a reference, so the buffer must outlive it.
class TItemXml {
public:
    explicit TItemXml(TMarcacao& xml) : xml_(xml) {}

    void Texto(const TItemPagina& item)
    {
        xml_ << "    <texto";
        Caixa(item);
        xml_ << " alinhamento=\"" << NomeDoAlinhamento(item.alinhamento) << "\" pontos=\"";
        xml_.Mm(item.pontos) << "\" negrito=\"" << (item.negrito ? "sim" : "nao") << "\" cor=\"";
        xml_.Cor(item.cor) << "\"";
        Fundo(item);
        xml_ << ">";
        xml_.Texto(item.texto) << "</texto>\n";
    }

    void Linha(const TItemPagina& item)
    {
        xml_ << "    <linha";
        Caixa(item);
        Traco(item);
        xml_ << "/>\n";
    }

    void Retangulo(const TItemPagina& item)
    {
        xml_ << "    <retangulo";
        Caixa(item);
        Traco(item);
        Fundo(item);
        xml_ << "/>\n";
    }

private:
    // The box shared by every element type, each coordinate written through Mm.
    void Caixa(const TItemPagina& item)
    {
        xml_ << " x=\"";
        xml_.Mm(item.x) << "\" y=\"";
        xml_.Mm(item.y) << "\" largura=\"";
        xml_.Mm(item.largura) << "\" altura=\"";
        xml_.Mm(item.altura) << "\"";
    }
    void Traco(const TItemPagina& item)
    {
        xml_ << " espessura=\"";
        xml_.Mm(item.espessura) << "\" cor=\"";
        xml_.Cor(item.cor) << "\"";
    }
    void Fundo(const TItemPagina& item)
    {
        // Leaving out the attribute is how "no background" is written, so a fundo attribute is
        // present only for a real colour; lines never call Fundo.
        if (item.fundo == kSemCor)
            return;
        xml_ << " fundo=\"";
        xml_.Cor(item.fundo) << "\"";
    }

    TMarcacao& xml_;
};

} // namespace

void TExportadorQrx::Comecar()
{
    TMarcacao xml;
    // The version and the millimetre unit are fixed; page sizes and item boxes below are in that
    // unit.
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<relatorio versao=\"1\" titulo=\"";
    xml.Texto(Folha().titulo) << "\" unidade=\"mm\" largura=\"";
    xml.Mm(Folha().largura) << "\" altura=\"";
    xml.Mm(Folha().altura) << "\" criacao=\"";
    xml.Texto(Folha().criacao.toString(Qt::ISODate)) << "\">\n";
    Saida().write(xml.Bytes());
}

void TExportadorQrx::Pagina(const TPagina& pagina)
{
    TMarcacao xml;
    xml << "  <pagina numero=\"";
    xml.Inteiro(pagina.numero) << "\">\n";
    TItemXml alvo(xml);
    for (const TItemPagina& item : pagina.itens)
        Visitar(item, alvo);
    xml << "  </pagina>\n";
    Saida().write(xml.Bytes());
}

void TExportadorQrx::Terminar()
{
    // Closes the root element that Comecar opened.
    Saida().write("</relatorio>\n");
}
