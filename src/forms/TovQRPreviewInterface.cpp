/*
 * Opens a report's preview either as a maximized window that deletes itself on close, or as a
 * blocking ShowPreview call.
 */
#include "TovQRPreviewInterface.h"

#include "TfrmPrintPreview.h"

void TovQRPreviewInterface::Show(TRelatorio& relatorio)
{
    auto* previa = new TfrmPrintPreview(relatorio);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->showMaximized();
}

void TovQRPreviewInterface::ShowModal(TRelatorio& relatorio)
{
    TfrmPrintPreview previa(relatorio);
    previa.ShowPreview();
}
