/*
 * Builds the price-spreadsheet tool button and its two menu commands, plus the save, open and
 * progress dialogs they use, all parented to the given window. Exportar proposes a file name
 * beside the bid file and writes the items with ExportarPlanilha. Importar reads the chosen file
 * and checks it against the proposal under a progress dialog that can cancel. It then asks about
 * prices above the maximum, shows a summary, and applies the prices only when that summary is
 * accepted. Both commands show a general error as a warning and return silently on EAbort.
 */
#include "TComandosPlanilha.h"

#include "AutoCreate.h"
#include "Errors.h"
#include "ExecutarDialogo.h"
#include "Messages.h"
#include "TAndamento.h"
#include "TExportacaoPlanilha.h"
#include "TImportacaoPrecos.h"
#include "TLeitorPlanilha.h"
#include "TProposta.h"
#include "TfrmResumoPlanilha.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QToolButton>

#include <optional>

namespace {

// These exact texts are compared with the filter the user picks when the suffix is set at 85, so
// they must stay identical to what setNameFilters receives.
const QString kFiltroXlsx = QStringLiteral("Planilha do Excel (*.xlsx)");
const QString kFiltroCsv = QStringLiteral("Texto separado por ponto e vírgula (*.csv)");
// A shorter import finishes without showing its progress.
constexpr int kEsperaAntesDoAndamento = 500;

// The dialog shows the work's progress while this lives, and its
// "Cancelar" stops the work at the next step; then it is hidden again.
class TAndamentoNoDialogo {
public:
    // The EntrePassos lambda and the connection both capture this, which is why copying is deleted
    // below.
    explicit TAndamentoNoDialogo(QProgressDialog& dialogo) : dialogo_(dialogo)
    {
        // processEvents lets the dialog repaint and lets a click on Cancelar reach the slot during
        // the work; without it, the cancel would only be seen after the work ended.
        andamento.EntrePassos = [this] {
            dialogo_.setValue(andamento.Progresso());
            QCoreApplication::processEvents();
        };
        // The connection is kept so that the destructor can cut it. A later cancel would otherwise
        // call into an andamento that no longer exists.
        conexao_ = QObject::connect(&dialogo_, &QProgressDialog::canceled, [this] { andamento.Cancelar(); });
        // reset clears any earlier run. setValue(0) then starts this run from zero, so the minimum
        // duration is counted from here.
        dialogo_.reset();
        dialogo_.setValue(0);
    }
    ~TAndamentoNoDialogo()
    {
        QObject::disconnect(conexao_);
        dialogo_.reset();
    }
    TAndamentoNoDialogo(const TAndamentoNoDialogo&) = delete;
    TAndamentoNoDialogo& operator=(const TAndamentoNoDialogo&) = delete;

    // Changes only the label; the same dialog and progress carry on across the steps.
    void Etapa(const QString& texto) { dialogo_.setLabelText(texto); }

    TAndamento andamento;

private:
    QProgressDialog& dialogo_;
    QMetaObject::Connection conexao_;
};

} // namespace

// The window is the QObject parent, so the commands live as long as the window does.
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
    // Keeps the saved file's suffix in step with the filter. With the CSV filter picked, a typed
    // name "itens" is saved as "itens.csv".
    connect(sdPlanilha, &QFileDialog::filterSelected, sdPlanilha, [this](const QString& filtro) {
        sdPlanilha->setDefaultSuffix(filtro == kFiltroCsv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });

    odPlanilha = new QFileDialog(janela, QStringLiteral("Importar planilha de preços"));
    odPlanilha->setObjectName(QStringLiteral("odPlanilha"));
    odPlanilha->setFileMode(QFileDialog::ExistingFile);
    odPlanilha->setNameFilter(QStringLiteral("Planilhas (*.xlsx *.csv);;Todos (*)"));

    pdPlanilha = new QProgressDialog(janela);
    pdPlanilha->setObjectName(QStringLiteral("pdPlanilha"));
    pdPlanilha->setWindowTitle(QStringLiteral("Importar planilha de preços"));
    pdPlanilha->setCancelButtonText(QStringLiteral("Cancelar"));
    // Blocks the main window during the import. The processEvents calls still keep this dialog
    // responsive.
    pdPlanilha->setWindowModality(Qt::WindowModal);
    // The value is in milliseconds; an import finishing sooner never shows the dialog.
    pdPlanilha->setMinimumDuration(kEsperaAntesDoAndamento);
    // With both turned off, reaching the maximum after reading does not hide the dialog before
    // checking begins. Only the reset in ~TAndamentoNoDialogo hides it.
    pdPlanilha->setAutoClose(false);
    pdPlanilha->setAutoReset(false);
    // Resetting at once keeps the new dialog from showing itself on its own timer before any
    // import.
    pdPlanilha->reset();
}

void TComandosPlanilha::Exportar()
{
    // The path is asked for on every call, so the bid file's current location is used. For
    // /dados/lote.ext this proposes lote-precos.xlsx in /dados.
    const QFileInfo proposta(arquivoProposta_());
    sdPlanilha->setDirectory(proposta.absolutePath());
    // defaultSuffix follows the last filter chosen, so after a CSV export the next proposal ends
    // in .csv.
    sdPlanilha->selectFile(proposta.completeBaseName() + QStringLiteral("-precos.")
                           + sdPlanilha->defaultSuffix());
    // A cancelled dialog, or one with no file selected, leaves without doing anything.
    if (ExecutarDialogo(*sdPlanilha) != QDialog::Accepted || sdPlanilha->selectedFiles().isEmpty())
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
    // Reached only when ExportarPlanilha returned without throwing.
    ShowMessage(QStringLiteral("Planilha de preços gravada em %1.").arg(arquivo));
}

void TComandosPlanilha::Importar()
{
    // The open dialog starts in the bid file's folder.
    odPlanilha->setDirectory(QFileInfo(arquivoProposta_()).absolutePath());
    if (ExecutarDialogo(*odPlanilha) != QDialog::Accepted || odPlanilha->selectedFiles().isEmpty())
        return;
    const QString arquivo = odPlanilha->selectedFiles().constFirst();
    try {
        // A row being typed is settled first, under its own rules.
        proposta_.mdProdutos.CheckBrowseMode();
        // Both are declared outside the block below so they outlive the progress dialog. The
        // optional delays building TImportacaoPrecos until the progress object exists inside the
        // block.
        TPlanilhaLida planilha;
        std::optional<TImportacaoPrecos> conferida;
        {
            // Leaving this block hides the dialog before the confirmation and the summary appear.
            // It still does so when either step throws, including a cancel.
            TAndamentoNoDialogo andamento(*pdPlanilha);
            andamento.Etapa(QStringLiteral("Lendo a planilha..."));
            planilha = LerPlanilha(arquivo, &andamento.andamento);
            andamento.Etapa(QStringLiteral("Conferindo os itens..."));
            conferida.emplace(proposta_, planilha, &andamento.andamento);
        }
        TImportacaoPrecos& importacao = *conferida;
        // The question appears only when some price is above the maximum; answering no calls
        // RecusarAcimaDoMaximo before the summary.
        if (importacao.AcimaDoMaximo() > 0 && !MsgConfirmacao(importacao.PerguntaAcimaDoMaximo()))
            importacao.RecusarAcimaDoMaximo();
        // The summary is parented to the button's top-level window.
        AutoCreate<TfrmResumoPlanilha> resumo(importacao, arquivo, btnPlanilha->window());
        // Aplicar runs only when the summary is accepted; any other outcome leaves the proposal's
        // prices as they were.
        if (resumo->exec() == QDialog::Accepted)
            importacao.Aplicar();
    } catch (const EAbort&) {
    } catch (const Exception& erro) {
        MsgAviso(erro.Message());
    }
}
