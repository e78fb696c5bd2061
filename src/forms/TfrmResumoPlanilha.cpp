/*
 * Shows what a price spreadsheet import would do before it does it: a label with the file name and
 * counts, a table of problem rows, and Confirm and Cancel buttons that accept or reject the
 * dialog. The table reads a private model built once from the import's refused rows and its rows
 * without an item. The dialog only reads the import and changes nothing in it.
 */
#include "TfrmResumoPlanilha.h"

#include "Conversions.h"
#include "TImportacaoPrecos.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The refused rows and the rows without an item, in the spreadsheet's order.
class TProblemasModel : public QAbstractTableModel {
public:
    // Refused rows get lot and item formatted with the "000" pattern, so lot 7 shows as 007; rows
    // without an item keep the lot and item text they came with.
    explicit TProblemasModel(const TImportacaoPrecos& importacao, QObject* parent) : QAbstractTableModel(parent)
    {
        const auto codigo = [](int numero) { return FormatFloat(QStringLiteral("000"), numero); };
        for (const TRecusaPlanilha& recusa : importacao.Recusados())
            linhas_.push_back({recusa.linha, codigo(recusa.lote), codigo(recusa.item), recusa.motivo});
        for (const TLinhaSemItem& linha : importacao.SemItem())
            linhas_.push_back({linha.linha, linha.lote, linha.item,
                               QStringLiteral("Não corresponde a nenhum item da licitação.")});
        // Both lists are merged and stably sorted by spreadsheet line: a row-5 line without an
        // item comes before refused row 12, and on equal lines the refused rows stay first.
        std::stable_sort(linhas_.begin(), linhas_.end(), [](const Linha& a, const Linha& b) { return a.numero < b.numero; });
    }

    // A flat table: any valid parent has no rows or columns.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(linhas_.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        // Tooltips repeat the shown text, so a reason cut off by the column width can still be
        // read.
        if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
            return {};
        const Linha& linha = linhas_[static_cast<size_t>(indice.row())];
        switch (indice.column()) {
        case 0: return linha.numero;
        case 1: return linha.lote;
        case 2: return linha.item;
        default: return linha.motivo;
        }
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        // Indexed by secao; the column count is fixed at four, matching this list.
        static const char* const titulos[] = {"Linha", "Lote", "Item", "Motivo"};
        return QString::fromUtf8(titulos[secao]);
    }

private:
    struct Linha {
        int numero;
        QString lote;
        QString item;
        QString motivo;
    };
    std::vector<Linha> linhas_;
};

} // namespace

TfrmResumoPlanilha::TfrmResumoPlanilha(const TImportacaoPrecos& importacao, const QString& arquivo, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResumoPlanilha"));
    setWindowTitle(QStringLiteral("Importar planilha de preços"));
    resize(760, 420);

    // The two list sizes are the same lists the table shows, so these counts match its rows.
    lblResumo = new QLabel(
        QStringLiteral("Planilha: %1\n\nItens a alterar: %2\nItens sem alteração: %3\nItens recusados: %4\n"
                       "Linhas que não correspondem a nenhum item: %5")
            .arg(arquivo)
            .arg(importacao.AAlterar())
            .arg(importacao.Inalterados())
            .arg(importacao.Recusados().size())
            .arg(importacao.SemItem().size()));
    lblResumo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    grdProblemas = new QTableView;
    grdProblemas->setObjectName(QStringLiteral("grdProblemas"));
    // Parented to the grid, so the model is deleted with it.
    grdProblemas->setModel(new TProblemasModel(importacao, grdProblemas));
    grdProblemas->verticalHeader()->hide();
    grdProblemas->horizontalHeader()->setStretchLastSection(true);
    grdProblemas->setColumnWidth(0, 60);
    grdProblemas->setColumnWidth(1, 60);
    grdProblemas->setColumnWidth(2, 60);
    grdProblemas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no problem rows the table is hidden rather than shown empty.
    grdProblemas->setHidden(grdProblemas->model()->rowCount() == 0);

    auto* aviso = new QLabel(importacao.AAlterar() > 0
                                 ? QStringLiteral("Confirme para passar os itens aceitos à proposta; os recusados "
                                                  "ficam como estão.")
                                 : QStringLiteral("Nenhum item da proposta será alterado."));

    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    // With nothing to change, Confirm is disabled and not the default, leaving Cancel as the only
    // way out.
    btnConfirmar->setEnabled(importacao.AAlterar() > 0);
    btnConfirmar->setDefault(importacao.AAlterar() > 0);
    btnCancelar = new QPushButton(QStringLiteral("C&ancelar"));
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblResumo);
    layout->addWidget(grdProblemas, 1);
    // Without a list, the texts keep together at the top.
    if (grdProblemas->isHidden())
        layout->addStretch(1);
    layout->addWidget(aviso);
    layout->addLayout(botoes);
}
