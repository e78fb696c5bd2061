#pragma once

#include <QDialog>
#include <QPrinter>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TProposta;

// The print options: only the quoted items or all of them, and whether to
// look at the pages first. Runs one report and closes itself.
class TfrmRelPropos : public QDialog {
    Q_OBJECT

public:
    // The proposal must outlive the dialog.
    explicit TfrmRelPropos(TProposta& proposta, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox* cbSomenteItensCotados;
    QWidget* panelButton;
    QLabel* lblDica;
    QCheckBox* cbVisualizar;
    QPushButton* btnImprimir;
    QPushButton* btnCancelar;
    QAction* acImprimir;
    QAction* acCancelar;

    void acImprimirExecute();
    void acCancelarExecute();
    void ImprimirProposta();

    // The report's printer: the system's default one until changed.
    QPrinter& Impressora() { return impressora_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TProposta& proposta_;
    QPrinter impressora_{QPrinter::HighResolution};
};
