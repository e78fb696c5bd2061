/*
 * Lets the user choose whether only quoted items print and whether to preview first, then runs the
 * proposal report once and closes. The print action and its button stay in step through
 * enabledChanged, and the bottom label echoes the status tips of the controls. acImprimirExecute
 * wraps ImprimirProposta in a guard that re-enables the action and closes the dialog on every
 * exit, an error included.
 */
#include "TfrmRelPropos.h"

#include "AutoCreate.h"
#include "TImpressao.h"
#include "TProposta.h"
#include "TrelPropos.h"
#include "TvoDisableControls.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>

// Only a title and a close button are shown; with the fixed size set below, the dialog cannot be
// resized.
TfrmRelPropos::TfrmRelPropos(TProposta& proposta, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      proposta_(proposta)
{
    setObjectName(QStringLiteral("frmRelPropos"));
    setWindowTitle(QStringLiteral("Impressão da proposta"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Parâmetros "), this);
    cbSomenteItensCotados = new QCheckBox(QStringLiteral("Imprimir somente itens cotados ?"), GroupBox1);
    auto* parametros = new QVBoxLayout(GroupBox1);
    parametros->addWidget(cbSomenteItensCotados);
    parametros->addStretch();

    acImprimir = new QAction(QStringLiteral("Imprimir"), this);
    acImprimir->setStatusTip(QStringLiteral("Imprimir o relatório..."));
    acImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    acImprimir->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog so Ctrl+P works while any of its widgets has focus.
    addAction(acImprimir);
    connect(acImprimir, &QAction::triggered, this, &TfrmRelPropos::acImprimirExecute);
    acCancelar = new QAction(QStringLiteral("Cancelar"), this);
    acCancelar->setStatusTip(QStringLiteral("Cancelar operação de impressão..."));
    connect(acCancelar, &QAction::triggered, this, &TfrmRelPropos::acCancelarExecute);

    panelButton = new QWidget(this);
    lblDica = new QLabel(panelButton);
    cbVisualizar = new QCheckBox(QStringLiteral("Visualizar"), panelButton);
    cbVisualizar->setChecked(true);
    btnImprimir = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), acImprimir->text(), panelButton);
    btnImprimir->setStatusTip(acImprimir->statusTip());
    btnImprimir->setToolTip(acImprimir->statusTip());
    // Enter prints, wherever the focus is.
    btnImprimir->setDefault(true);
    connect(btnImprimir, &QPushButton::clicked, acImprimir, &QAction::trigger);
    // Disabling the action while printing disables this button too.
    connect(acImprimir, &QAction::enabledChanged, btnImprimir, &QWidget::setEnabled);
    btnCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), acCancelar->text(),
                                  panelButton);
    btnCancelar->setStatusTip(acCancelar->statusTip());
    btnCancelar->setToolTip(acCancelar->statusTip());
    // Keeps Cancel from becoming the default when it has focus, so Enter still goes to Print.
    btnCancelar->setAutoDefault(false);
    connect(btnCancelar, &QPushButton::clicked, acCancelar, &QAction::trigger);

    auto* barra = new QVBoxLayout(panelButton);
    barra->setContentsMargins(0, 0, 0, 0);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cbVisualizar);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnCancelar);
    barra->addLayout(botoes);
    barra->addWidget(lblDica);

    auto* janela = new QVBoxLayout(this);
    janela->addWidget(GroupBox1, 1);
    janela->addWidget(panelButton);
    setFixedSize(391, 138);
    setTabOrder(cbSomenteItensCotados, cbVisualizar);
    setTabOrder(cbVisualizar, btnImprimir);
    setTabOrder(btnImprimir, btnCancelar);
}

void TfrmRelPropos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after the base show so the first option gets focus each time the dialog opens.
    cbSomenteItensCotados->setFocus();
}

// The bottom bar shows the hint of what the mouse is over.
bool TfrmRelPropos::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Handled here and not passed to the parent; an empty tip clears the label.
        lblDica->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfrmRelPropos::acImprimirExecute()
{
    acImprimir->setEnabled(false);
    // Whatever happens, one print step is all this dialog does.
    const auto fechar = qScopeGuard([this] {
        acImprimir->setEnabled(true);
        close();
    });
    // Declared after the guard, so it is destroyed first and the guard's re-enable and close run
    // after it.
    TvoDisableControls ocupado(this);
    ImprimirProposta();
}

void TfrmRelPropos::acCancelarExecute()
{
    close();
}

void TfrmRelPropos::ImprimirProposta()
{
    // AutoCreate destroys the report when this function ends, also when printing throws.
    AutoCreate<TrelPropos> relatorio(proposta_);
    relatorio->SomenteItensCotados = cbSomenteItensCotados->isChecked();
    if (cbVisualizar->isChecked()) {
        // The preview path returns here: the printer options are not applied and nothing is sent
        // to impressora_.
        relatorio->PreviewModal();
        return;
    }
    // The report's printer options are applied to impressora_ first; then every page is produced
    // and printed on the producer's sheet.
    AplicarOpcoes(impressora_, relatorio->OpcoesImpressora);
    const std::vector<TPagina> paginas = relatorio->ProduzirTodas();
    ImprimirPaginas(impressora_, relatorio->Produtor().Folha(), paginas);
}
