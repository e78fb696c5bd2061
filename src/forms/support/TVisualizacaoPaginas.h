#pragma once

#include "TPagina.h"

#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;

// Shows one page of a report at a zoom, in a scroll area: 100 % is the
// paper's real size at the screen's logical resolution. The pages stay the
// caller's and may grow while shown.
class TVisualizacaoPaginas : public QWidget {
public:
    static constexpr int kZoomMinimo = 10;
    static constexpr int kZoomMaximo = 900;

    explicit TVisualizacaoPaginas(QWidget* parent = nullptr);

    // The pages must outlive the view, or be replaced before they go.
    void MostrarPaginas(const std::vector<TPagina>& paginas, const TFolha& folha);
    // New pages arrived, or the shown one changed.
    void Atualizar();

    int Zoom() const { return zoom_; }
    // Within the zoom limits.
    void SetZoom(int percentual);
    // The zoom at which the whole page, or its width, fits; taken and
    // returned.
    int AjustarPagina();
    int AjustarLargura();

    // From 1; 1 while there are no pages.
    int PageNumber() const { return pagina_; }
    // Within the pages there are.
    void SetPageNumber(int numero);
    void PaginaAnterior() { SetPageNumber(pagina_ - 1); }
    void ProximaPagina() { SetPageNumber(pagina_ + 1); }

    // A strip along the top, above the scrolling page.
    void AdicionarNoTopo(QWidget* faixa);
    QScrollArea* Rolagem() const { return rolagem_; }
    // The page in view; nullptr when there is none.
    const TPagina* PaginaEmVista() const;
    const TFolha& Folha() const { return folha_; }

private:
    class TPapel;

    double PixelsPorMm() const;
    int ZoomQueCabe(double largura, double altura) const;

    QVBoxLayout* layout_;
    QScrollArea* rolagem_;
    TPapel* papel_;
    const std::vector<TPagina>* paginas_ = nullptr;
    TFolha folha_;
    int zoom_ = 100;
    int pagina_ = 1;
};
