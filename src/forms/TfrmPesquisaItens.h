#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;
class TPesquisaItens;

// Finds an item of any lot by what the user remembers of it: the list
// follows each key typed, and Enter or a double click chooses the item.
class TfrmPesquisaItens : public QDialog {
    Q_OBJECT

public:
    // A one-letter search matches almost everything: only the first ones
    // are listed, and the count says how many there are.
    static constexpr int kLimiteLista = 500;

    // The search must outlive the window.
    explicit TfrmPesquisaItens(const TPesquisaItens& itens, QWidget* parent = nullptr);

    QLineEdit* edtPesquisa;
    QTableView* grdResultado;
    QLabel* lblResultado;

    // The chosen item (an index of the search) once the window is accepted;
    // -1 otherwise.
    int ItemEscolhido() const { return escolhido_; }

protected:
    // The arrows and page keys typed in the search box move through the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Modelo;

    void Pesquisar(const QString& texto);
    void Escolher(const QModelIndex& linha);

    const TPesquisaItens& itens_;
    Modelo* modelo_;
    int escolhido_ = -1;
};
