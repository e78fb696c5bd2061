#include "TComandosPlanilha.h"

#include "AutoCreate.h"
#include "Errors.h"
#include "Messages.h"
#include "TExportacaoPlanilha.h"
#include "TImportacaoPrecos.h"
#include "TLeitorPlanilha.h"
#include "TProposta.h"
#include "TfrmResumoPlanilha.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

const QString kFiltroXlsx = QStringLiteral("Planilha do Excel (*.xlsx)");
const QString kFiltroCsv = QStringLiteral("Texto separado por ponto e vírgula (*.csv)");

} // namespace

TComandosPlanilha::TComandosPlanilha(TProposta& proposta, std::function<QString()> arquivoProposta, QWidget* janela)
    : QObject(janela), proposta_(proposta), arquivoProposta_(std::move(arquivoProposta))
{
    btnPlanilha = new QToolButton(janela);
    btnPlanilha->setObjectName(QStringLiteral("btnPlanilha"));
    btnPlanilha->setText(QStringLiteral("&Planilha de preços"));
    btnPlanilha->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnPlanilha->setPopupMode(QToolButton::InstantPopup);
    btnPlanilha->setAutoRaise(true);
    auto* menu = new QMenu(btnPlanilha);
    actExportar = menu->addAction(QStringLiteral("&Exportar planilha de preços..."), this, &TComandosPlanilha::Exportar);
    actImportar = menu->addAction(QStringLiteral("&Importar planilha de preços..."), this, &TComandosPlanilha::Importar);
    btnPlanilha->setMenu(menu);

    sdPlanilha = new QFileDialog(janela, QStringLiteral("Exportar planilha de preços"));
    sdPlanilha->setObjectName(QStringLiteral("sdPlanilha"));
    sdPlanilha->setAcceptMode(QFileDialog::AcceptSave);
    sdPlanilha->setNameFilters({kFiltroXlsx, kFiltroCsv});
    sdPlanilha->setDefaultSuffix(QStringLiteral("xlsx"));
    connect(sdPlanilha, &QFileDialog::filterSelected, sdPlanilha, [this](const QString& filtro) {
        sdPlanilha->setDefaultSuffix(filtro == kFiltroCsv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });

    odPlanilha = new QFileDialog(janela, QStringLiteral("Importar planilha de preços"));
    odPlanilha->setObjectName(QStringLiteral("odPlanilha"));
    odPlanilha->setFileMode(QFileDialog::ExistingFile);
    odPlanilha->setNameFilter(QStringLiteral("Planilhas (*.xlsx *.csv);;Todos (*)"));
}

void TComandosPlanilha::Exportar()
{
    const QFileInfo proposta(arquivoProposta_());
    sdPlanilha->setDirectory(proposta.absolutePath());
    sdPlanilha->selectFile(proposta.completeBaseName() + QStringLiteral("-precos.")
                           + sdPlanilha->defaultSuffix());
    if (sdPlanilha->exec() != QDialog::Accepted || sdPlanilha->selectedFiles().isEmpty())
        return;
    const QString arquivo = sdPlanilha->selectedFiles().constFirst();
    try {
        ExportarPlanilha(proposta_, arquivo);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
        return;
    }
    ShowMessage(QStringLiteral("Planilha de preços gravada em %1.").arg(arquivo));
}

void TComandosPlanilha::Importar()
{
    odPlanilha->setDirectory(QFileInfo(arquivoProposta_()).absolutePath());
    if (odPlanilha->exec() != QDialog::Accepted || odPlanilha->selectedFiles().isEmpty())
        return;
    const QString arquivo = odPlanilha->selectedFiles().constFirst();
    try {
        // A row being typed is settled first, under its own rules.
        proposta_.mdProdutos.CheckBrowseMode();
        const TPlanilhaLida planilha = LerPlanilha(arquivo);
        TImportacaoPrecos importacao(proposta_, planilha);
        if (importacao.AcimaDoMaximo() > 0 && !MsgConfirmacao(importacao.PerguntaAcimaDoMaximo()))
            importacao.RecusarAcimaDoMaximo();
        AutoCreate<TfrmResumoPlanilha> resumo(importacao, arquivo, btnPlanilha->window());
        if (resumo->exec() == QDialog::Accepted)
            importacao.Aplicar();
    } catch (const EAbort&) {
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
    }
}
