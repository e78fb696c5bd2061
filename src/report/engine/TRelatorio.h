#pragma once

#include "TPagina.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <vector>

class TProdutorPaginas;

// A report's own printer settings: what a print of it uses, and where a
// preview's printer set-up leaves the user's choices.
struct TOpcoesImpressora {
    QString impressora;      // empty: the system's default printer
    QPageSize papel{QPageSize::A4};
    QPageLayout::Orientation orientacao = QPageLayout::Landscape;
    int origemPapel = -1;    // the printer's paper source code; -1: its own choice
    int copias = 1;
    bool agrupar = false;    // collate the copies
    bool colorido = true;
    int qualidade = 0;       // dots per inch; 0: the printer's own
    bool frenteEVerso = false;
    int primeiraPagina = 0;  // 0: every page
    int ultimaPagina = 0;
};

// A report as the preview and printing see it, whatever it is about: its
// sheet, the pages it makes, the printer settings it keeps and whether its
// pages may be saved to a file.
class TRelatorio {
public:
    virtual ~TRelatorio() = default;
    TRelatorio(const TRelatorio&) = delete;
    TRelatorio& operator=(const TRelatorio&) = delete;

    // Title and paper of the pages, known before any is made.
    virtual TFolha Folha() const = 0;
    // Makes the pages, handing each over as it is complete; false when
    // cancelled through the producer.
    virtual bool Produzir(const std::function<void(TPagina&&)>& receber) = 0;
    // The run's progress and cancel, and its hook between pages.
    virtual TProdutorPaginas& Produtor() = 0;
    // The pages may be saved or exported to a file.
    virtual bool PermiteSalvar() const = 0;
    // Where files made of the report are proposed; empty: no folder of its own.
    virtual QString Pasta() const = 0;

    std::vector<TPagina> ProduzirTodas();
    // The run shown in the registered preview window, which stays open
    // until the user closes it. Raises the general error when the program
    // registered none.
    void PreviewModal();

    // A4 landscape, one copy, the printer's own paper source, one side,
    // every page.
    TOpcoesImpressora OpcoesImpressora;

protected:
    TRelatorio() = default;
};
