#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class TImportacaoPrecos;

// What an import of a prices spreadsheet will do, before it does it: the
// counts, and each refused row and row without an item with the reason.
// Accepting it is the user's confirmation.
class TfrmResumoPlanilha : public QDialog {
    Q_OBJECT

public:
    TfrmResumoPlanilha(const TImportacaoPrecos& importacao, const QString& arquivo, QWidget* parent = nullptr);

    QLabel* lblResumo;
    QTableView* grdProblemas;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
};
