#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;
struct TSugestaoHistorico;

// The suggestions of the price history for the unpriced items, before any
// is applied: the user checks the ones to take ("mesmo produto" and "mesmo
// nome" come checked, "semelhante" does not) and "Aplicar" accepts the
// window. Space checks or unchecks the current row.
class TfrmSugestoesHistorico : public QDialog {
    Q_OBJECT

public:
    // The suggestions must outlive the window.
    explicit TfrmSugestoesHistorico(const std::vector<TSugestaoHistorico>& sugestoes, QWidget* parent = nullptr);

    QLabel* lblResumo;
    QTableView* grdSugestoes;
    QPushButton* btnMarcarTodos;
    QPushButton* btnDesmarcarTodos;
    QPushButton* btnAplicar;
    QPushButton* btnCancelar;

    // The checked suggestions, in the list's order.
    std::vector<TSugestaoHistorico> Escolhidas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Modelo;

    void MostrarMarcadas();

    const std::vector<TSugestaoHistorico>& sugestoes_;
    Modelo* modelo_;
    // How many of each kind; the count of checked ones follows it.
    QString resumoTipos_;
};
