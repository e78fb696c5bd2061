#pragma once

#include <QObject>

#include <functional>

class QAction;
class QFileDialog;
class QProgressDialog;
class QToolButton;
class QWidget;
class TProposta;

// The "Planilha de preços" button of the main window and its two commands:
// the items to a spreadsheet, and prices back from a filled one.
class TComandosPlanilha : public QObject {
    Q_OBJECT

public:
    // arquivoProposta: the bid file's path, as the window shows it.
    TComandosPlanilha(TProposta& proposta, std::function<QString()> arquivoProposta, QWidget* janela);

    QToolButton* btnPlanilha;
    QAction* actExportar;
    QAction* actImportar;
    QFileDialog* sdPlanilha;
    QFileDialog* odPlanilha;
    // The import's progress, shown when it takes long; "Cancelar" stops it
    // before anything changes.
    QProgressDialog* pdPlanilha;

    void Exportar();
    void Importar();

private:
    TProposta& proposta_;
    std::function<QString()> arquivoProposta_;
};
