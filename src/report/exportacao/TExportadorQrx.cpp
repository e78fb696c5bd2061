#include "TExportadorQrx.h"

#include "TFormatosItem.h"

#include <QXmlStreamWriter>

using namespace TFormatosItem;

namespace {

class TItemXml {
public:
    explicit TItemXml(QXmlStreamWriter& xml) : xml_(xml) {}

    void Texto(const TItemPagina& item)
    {
        xml_.writeStartElement(QStringLiteral("texto"));
        Caixa(item);
        xml_.writeAttribute(QStringLiteral("alinhamento"), Alinhamento(item.alinhamento));
        xml_.writeAttribute(QStringLiteral("pontos"), QString::number(static_cast<double>(item.pontos)));
        xml_.writeAttribute(QStringLiteral("negrito"), item.negrito ? QStringLiteral("sim") : QStringLiteral("nao"));
        xml_.writeAttribute(QStringLiteral("cor"), Cor(item.cor));
        Fundo(item);
        xml_.writeCharacters(TextoMarcavel(item.texto));
        xml_.writeEndElement();
    }

    void Linha(const TItemPagina& item)
    {
        xml_.writeStartElement(QStringLiteral("linha"));
        Caixa(item);
        Traco(item);
        xml_.writeEndElement();
    }

    void Retangulo(const TItemPagina& item)
    {
        xml_.writeStartElement(QStringLiteral("retangulo"));
        Caixa(item);
        Traco(item);
        Fundo(item);
        xml_.writeEndElement();
    }

private:
    void Caixa(const TItemPagina& item)
    {
        xml_.writeAttribute(QStringLiteral("x"), Mm(item.x));
        xml_.writeAttribute(QStringLiteral("y"), Mm(item.y));
        xml_.writeAttribute(QStringLiteral("largura"), Mm(item.largura));
        xml_.writeAttribute(QStringLiteral("altura"), Mm(item.altura));
    }
    void Traco(const TItemPagina& item)
    {
        xml_.writeAttribute(QStringLiteral("espessura"), Mm(item.espessura));
        xml_.writeAttribute(QStringLiteral("cor"), Cor(item.cor));
    }
    void Fundo(const TItemPagina& item)
    {
        if (item.fundo != kSemCor)
            xml_.writeAttribute(QStringLiteral("fundo"), Cor(item.fundo));
    }

    QXmlStreamWriter& xml_;
};

} // namespace

TExportadorQrx::TExportadorQrx(const QString& arquivo) : TExportador(arquivo) {}

TExportadorQrx::~TExportadorQrx() = default;

void TExportadorQrx::Comecar()
{
    xml_ = std::make_unique<QXmlStreamWriter>(&Saida());
    xml_->setAutoFormatting(true);
    xml_->writeStartDocument();
    xml_->writeStartElement(QStringLiteral("relatorio"));
    xml_->writeAttribute(QStringLiteral("versao"), QStringLiteral("1"));
    xml_->writeAttribute(QStringLiteral("titulo"), TextoMarcavel(Folha().titulo));
    xml_->writeAttribute(QStringLiteral("unidade"), QStringLiteral("mm"));
    xml_->writeAttribute(QStringLiteral("largura"), Mm(Folha().largura));
    xml_->writeAttribute(QStringLiteral("altura"), Mm(Folha().altura));
    xml_->writeAttribute(QStringLiteral("criacao"), Folha().criacao.toString(Qt::ISODate));
}

void TExportadorQrx::Pagina(const TPagina& pagina)
{
    xml_->writeStartElement(QStringLiteral("pagina"));
    xml_->writeAttribute(QStringLiteral("numero"), QString::number(pagina.numero));
    TItemXml alvo(*xml_);
    for (const TItemPagina& item : pagina.itens)
        Visitar(item, alvo);
    xml_->writeEndElement();
}

void TExportadorQrx::Terminar()
{
    xml_->writeEndDocument();
}
