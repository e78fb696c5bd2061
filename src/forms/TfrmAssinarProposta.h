#pragma once

#include <QDialog>

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class TCredencial;
class TEscolhaCertificado;
class TProposta;

// Signs the saved proposal with the company's certificate: its PDF, with
// the mark under the supplier's signature line, and the bid file itself, by
// a detached signature beside it.
class TfrmAssinarProposta : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAssinarProposta(TProposta& proposta, QWidget* parent = nullptr);

    TEscolhaCertificado* certificado;
    QCheckBox* cbPdf;
    QCheckBox* cbSomenteItensCotados;
    QLineEdit* edtPdf;
    QPushButton* btnProcurarPdf;
    QFileDialog* sdPdf;
    QCheckBox* cbArquivo;
    QPushButton* btnAssinar;
    QPushButton* btnFechar;

    void ProcurarPdf();
    // Signs what is chosen; the dialog closes once everything is written.
    void Assinar();

private:
    void MostrarEscolhas();
    QString Pdf() const;
    // The files chosen that are already there may be replaced.
    bool PodeSubstituir();
    // What was written, for the closing notice; throws on the first failure.
    QStringList Gravar(const TCredencial& credencial);

    TProposta& proposta_;
    // The PDF's name the dialog proposes, beside the bid file: one the
    // user did not give.
    QString pdfProposto_;
};
