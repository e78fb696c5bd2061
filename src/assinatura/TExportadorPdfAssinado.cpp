/*
 * Keeps the last page while each page passes to the plain exporter; at the end the whole PDF is
 * written to memory, signed, and then written to the output followed by the signed update.
 */
#include "TExportadorPdfAssinado.h"

#include <QBuffer>

TExportadorPdfAssinado::TExportadorPdfAssinado(const QString& arquivo, TvoGravacaoSegura::Nome nome,
                                               const TCredencial& credencial, Lugar lugar)
    : TExportadorPdf(arquivo, nome), credencial_(credencial), lugar_(std::move(lugar))
{
}

void TExportadorPdfAssinado::Pagina(const TPagina& pagina)
{
    TExportadorPdf::Pagina(pagina);
    // Only a copy of the last page is kept; lugar_ receives it in Terminar.
    ultima_ = pagina;
}

void TExportadorPdfAssinado::Terminar()
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    Escrever(pdf);
    const QByteArray atualizacao =
        AtualizacaoAssinada(pdf.data(), credencial_, QDateTime::currentDateTimeUtc(), lugar_(ultima_));
    // The unchanged bytes go first, because the update's offsets count from the start of this PDF.
    Saida().write(pdf.data());
    Saida().write(atualizacao);
}
