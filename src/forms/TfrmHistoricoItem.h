#pragma once

#include <QDialog>

#include <vector>

class QPushButton;
class QTableView;
struct TOfertaHistorico;

// Every earlier offer of the current item's product, newest first. Enter, a
// double click or "Usar esta oferta" chooses one and accepts the window.
class TfrmHistoricoItem : public QDialog {
    Q_OBJECT

public:
    // The offers must outlive the window; `item` names the item in the title.
    TfrmHistoricoItem(const std::vector<TOfertaHistorico>& ofertas, const QString& item, QWidget* parent = nullptr);

    QTableView* grdOfertas;
    QPushButton* btnUsar;
    QPushButton* btnFechar;

    // The chosen offer (an index of the list) once the window is accepted;
    // -1 otherwise.
    int OfertaEscolhida() const { return escolhida_; }

private:
    class Modelo;

    void Escolher();

    int escolhida_ = -1;
};
