/*
 * Draws one page of the caller's pages on a TPapel widget held in a scroll area. The paper's size
 * is the sheet's size in millimetres times the pixels per millimetre at the current zoom.
 * MostrarPaginas, SetZoom and both fitting methods end in Atualizar, which resizes the paper and
 * repaints it. Changing page only repaints, since every page shares the sheet's size. The paper's
 * paintEvent asks the view for the page in view and hands the drawing to TPintorPagina.
 */
#include "TVisualizacaoPaginas.h"

#include "TPintorPagina.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The paper, sized to the page at the zoom.
class TVisualizacaoPaginas::TPapel : public QWidget {
public:
    explicit TPapel(TVisualizacaoPaginas& vista) : vista_(vista) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // With no pages, or a page number past the last one, the paper is left plain white.
        if (const TPagina* pagina = vista_.PaginaEmVista())
            TPintorPagina::Pintar(painter, *pagina, vista_.folha_, vista_.PixelsPorMm());
        else
            painter.fillRect(rect(), Qt::white);
    }

private:
    TVisualizacaoPaginas& vista_;
};

TVisualizacaoPaginas::TVisualizacaoPaginas(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), rolagem_(new QScrollArea), papel_(new TPapel(*this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    rolagem_->setAlignment(Qt::AlignCenter);
    rolagem_->setBackgroundRole(QPalette::Dark);
    rolagem_->setWidget(papel_);
    layout_->addWidget(rolagem_);
    Atualizar();
}

void TVisualizacaoPaginas::MostrarPaginas(const std::vector<TPagina>& paginas, const TFolha& folha)
{
    paginas_ = &paginas;
    folha_ = folha;
    // Each new set of pages opens at its first page.
    pagina_ = 1;
    Atualizar();
}

void TVisualizacaoPaginas::Atualizar()
{
    const double pixelsPorMm = PixelsPorMm();
    // Example: a 210 mm wide sheet at 96 dpi and 100 % gives 210 × 96 / 25.4 ≈ 793.7, rounded to
    // 794 pixels.
    papel_->setFixedSize(static_cast<int>(std::lround(folha_.largura * pixelsPorMm)),
                         static_cast<int>(std::lround(folha_.altura * pixelsPorMm)));
    papel_->update();
}

void TVisualizacaoPaginas::SetZoom(int percentual)
{
    // Out-of-range zooms are pinned, so 5 becomes 10 and 1000 becomes 900.
    zoom_ = std::clamp(percentual, kZoomMinimo, kZoomMaximo);
    Atualizar();
}

int TVisualizacaoPaginas::AjustarPagina()
{
    // maximumViewportSize is the room with no scroll bars shown, so a page that fits whole needs
    // none.
    const QSize area = rolagem_->maximumViewportSize();
    SetZoom(ZoomQueCabe(area.width(), area.height()));
    return zoom_;
}

int TVisualizacaoPaginas::AjustarLargura()
{
    // The page's height will scroll: leave room for the vertical bar.
    const int largura = rolagem_->maximumViewportSize().width() - rolagem_->verticalScrollBar()->sizeHint().width();
    SetZoom(ZoomQueCabe(largura, 0));
    return zoom_;
}

// A height of 0 leaves the height free.
int TVisualizacaoPaginas::ZoomQueCabe(double largura, double altura) const
{
    // The scale is worked out without the zoom, so the result is the zoom percentage itself.
    const double pixelsPorMmReal = logicalDpiX() / 25.4;
    double escala = largura / (folha_.largura * pixelsPorMmReal);
    if (altura > 0)
        escala = std::min(escala, altura / (folha_.altura * pixelsPorMmReal));
    // Flooring keeps the page from overflowing by a rounding pixel: 800 px for a 210 mm sheet at
    // 96 dpi is 800 / 793.7 ≈ 1.008, giving 100.
    return static_cast<int>(std::floor(escala * 100));
}

void TVisualizacaoPaginas::SetPageNumber(int numero)
{
    const int total = paginas_ ? static_cast<int>(paginas_->size()) : 0;
    // With no pages the range is 1 to 1; with 5 pages a request for 7 gives 5.
    pagina_ = std::clamp(numero, 1, std::max(1, total));
    papel_->update();
}

void TVisualizacaoPaginas::AdicionarNoTopo(QWidget* faixa)
{
    layout_->insertWidget(0, faixa);
}

const TPagina* TVisualizacaoPaginas::PaginaEmVista() const
{
    if (!paginas_ || pagina_ > static_cast<int>(paginas_->size()))
        return nullptr;
    // The size is checked again on each call because the pages may grow; pagina_ counts from 1,
    // the vector from 0.
    return &(*paginas_)[static_cast<size_t>(pagina_ - 1)];
}

double TVisualizacaoPaginas::PixelsPorMm() const
{
    // Logical dots per inch over 25.4 mm per inch, scaled by the zoom percentage.
    return logicalDpiX() / 25.4 * zoom_ / 100.0;
}
