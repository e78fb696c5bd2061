#include "TovQRPreviewInterface.h"

#include "TProposta.h"
#include "TfrmPrintPreview.h"
#include "TrelPropos.h"

void TovQRPreviewInterface::Show(TrelPropos& relatorio)
{
    auto* previa = new TfrmPrintPreview(relatorio, relatorio.Proposta().previewSalvarComo);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->showMaximized();
}

void TovQRPreviewInterface::ShowModal(TrelPropos& relatorio)
{
    TfrmPrintPreview previa(relatorio, relatorio.Proposta().previewSalvarComo);
    previa.ShowPreview();
}
