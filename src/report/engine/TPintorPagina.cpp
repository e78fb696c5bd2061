/*
 * Paints a page's items on a QPainter, scaling millimetres by a pixels-per-millimetre factor.
 * Pintar saves the painter and fills the paper white. It then hands each item through Visitar to
 * TPintura, whose Texto, Linha or Retangulo draws it, and restores the painter at the end. Texts
 * are drawn with a 100-pixel font that each item's world transform scales to its point size.
 * Characters outside Windows-1252 are drawn as '?'.
 */
#include "TPintorPagina.h"

#include "Cp1252.h"
#include "TPosicaoTexto.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace {

constexpr int kPixelsDaFonte = 100;

QColor Cor(TCorRgb cor)
{
    return QColor::fromRgb(static_cast<QRgb>(cor));
}

// The PDF prints what Windows-1252 cannot hold as '?', and so does the page.
QString TextoImprimivel(const QString& texto)
{
    // A negative result means nothing needs replacing, so the per-character loop is skipped.
    if (Cp1252::FirstUnencodable(texto) < 0)
        return texto;
    QString imprimivel = texto;
    for (QChar& c : imprimivel) {
        if (!Cp1252::CanEncode(c))
            c = u'?';
    }
    return imprimivel;
}

class TPintura {
public:
    // The painter's world transform is kept so that each text builds its own transform on top of
    // it and then puts it back.
    TPintura(QPainter& painter, double pixelsPorMm)
        : painter_(painter), escala_(pixelsPorMm), transformacao_(painter.worldTransform())
    {
        fonte_.setFamily(QStringLiteral("Liberation Sans"));
        fonte_.setPixelSize(kPixelsDaFonte);
        // The layout measured plain advance widths, as the PDF prints them.
        fonte_.setKerning(false);
        fonte_.setHintingPreference(QFont::PreferNoHinting);
        fonteNegrito_ = fonte_;
        fonteNegrito_.setBold(true);
    }

    void Papel(const TFolha& folha)
    {
        painter_.fillRect(QRectF(0, 0, folha.largura * escala_, folha.altura * escala_), Qt::white);
    }

    void Desenhar(const TItemPagina& item) { Visitar(item, *this); }

    // The friend declaration lets the shared switch in Visitar call the private Texto, Linha and
    // Retangulo.
    template <class Alvo>
    friend void ::Visitar(const TItemPagina& item, Alvo& alvo);

private:
    QRectF Caixa(const TItemPagina& item) const
    {
        return {item.x * escala_, item.y * escala_, item.largura * escala_, item.altura * escala_};
    }

    void Texto(const TItemPagina& item)
    {
        // White backgrounds are skipped because Papel already painted the paper white.
        if (item.fundo != kSemCor && item.fundo != kBranco)
            painter_.fillRect(Caixa(item), Cor(item.fundo));
        if (item.texto.isEmpty() || item.cor == kSemCor)
            return;
        painter_.setFont(item.negrito ? fonteNegrito_ : fonte_);
        painter_.setPen(Cor(item.cor));
        // Font sizes are whole pixels, which at a small scale is far off;
        // scaling a large font lands on the measured width at any scale.
        const double tamanho = item.pontos * TMetricaFonte::kMmPorPonto * escala_ / kPixelsDaFonte;
        // Example: 8 points at 4 pixels per mm gives 8 × 0.3528 × 4 / 100 ≈ 0.113, so the
        // 100-pixel font draws at about 11.3 pixels.
        QTransform noTexto = transformacao_;
        // The translation comes before the scaling, so the offsets stay in device pixels and
        // drawing at the origin puts the text on its baseline.
        noTexto.translate(TPosicaoTexto::Inicio(item) * escala_, TPosicaoTexto::Base(item) * escala_);
        noTexto.scale(tamanho, tamanho);
        painter_.setWorldTransform(noTexto);
        painter_.drawText(QPointF(0, 0), TextoImprimivel(item.texto));
        painter_.setWorldTransform(transformacao_);
    }

    void Linha(const TItemPagina& item)
    {
        if (item.cor == kSemCor)
            return;
        painter_.setPen(Traco(item));
        painter_.drawLine(QPointF(item.x * escala_, item.y * escala_),
                          QPointF((item.x + item.largura) * escala_, (item.y + item.altura) * escala_));
    }

    void Retangulo(const TItemPagina& item)
    {
        // A kSemCor outline or fill becomes no pen or no brush, so only the other part is drawn.
        painter_.setPen(item.cor == kSemCor ? QPen(Qt::NoPen) : Traco(item));
        painter_.setBrush(item.fundo == kSemCor ? QBrush(Qt::NoBrush) : QBrush(Cor(item.fundo)));
        painter_.drawRect(Caixa(item));
    }

    // A width of zero is the thinnest line the device draws, as in the PDF.
    QPen Traco(const TItemPagina& item) const
    {
        return QPen(Cor(item.cor), item.espessura * escala_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    }

    QPainter& painter_;
    double escala_;
    QTransform transformacao_;
    QFont fonte_;
    QFont fonteNegrito_;
};

} // namespace

namespace TPintorPagina {

void Pintar(QPainter& painter, const TPagina& pagina, const TFolha& folha, double pixelsPorMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    TPintura pintura(painter, pixelsPorMm);
    pintura.Papel(folha);
    for (const TItemPagina& item : pagina.itens)
        pintura.Desenhar(item);
    painter.restore();
}

} // namespace TPintorPagina
