#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDataSet;

// Shows the full description of the current item of the items table, which
// does not fit in the items grid. Read-only; changes no data.
class TfrmDetalheProduto : public QDialog {
    Q_OBJECT

public:
    // The items table must outlive the window.
    explicit TfrmDetalheProduto(TDataSet& mdProdutos, QWidget* parent = nullptr);

    QTabWidget* pgDescricao;
    QWidget* tsDescricaoCompleta;
    QPlainTextEdit* mmDescricao;
    QPushButton* btFechar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    TDataSet& mdProdutos_;
};

extern TfrmDetalheProduto* frmDetalheProduto;
