/*
 * Shows an item's past offers in a read-only grid, one row per entry of the caller's vector,
 * through a nested model that holds that vector by reference, so it must outlive the dialog. The
 * user picks a row with the button, Enter or a double click; Escolher records the chosen row and
 * accepts, while Fechar rejects.
 */
#include "TfrmHistoricoItem.h"

#include "ApresentacaoOferta.h"
#include "TGrade.h"
#include "TOfertaHistorico.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order here must match the titles array in headerData and the widths array in the
// constructor; kColunas, 8, is the count used by all three.
enum Coluna { Data, Entidade, Licitacao, Marca, ModeloOfertado, Preco, RegistroAnvisa, CnpjFabricante, kColunas };

} // namespace

class TfrmHistoricoItem::Modelo : public QAbstractTableModel {
public:
    Modelo(const std::vector<TOfertaHistorico>& ofertas, QObject* parent) : QAbstractTableModel(parent), ofertas_(ofertas) {}

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(ofertas_.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : kColunas; }

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        // Only the price column is right-aligned. Display and tooltip roles return the same text,
        // so a cut-off cell can be read in its tooltip.
        if (papel == Qt::TextAlignmentRole && indice.column() == Preco)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
            return {};
        const TOfertaHistorico& o = ofertas_[static_cast<size_t>(indice.row())];
        switch (indice.column()) {
        case Data: return DataDaOferta(o);
        case Entidade: return o.entidade;
        case Licitacao: return LicitacaoDaOferta(o);
        case Marca: return o.marca;
        case ModeloOfertado: return o.modelo;
        case Preco: return PrecoDaOferta(o.preco);
        case RegistroAnvisa: return o.registroAnvisa;
        // The default branch serves the last column, CnpjFabricante.
        default: return o.cnpjFabricante;
        }
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const char* const titulos[] = {"Data", "Entidade", "Licitação", "Marca", "Modelo",
                                              "Preço Unitário", "Registro Anvisa", "CNPJ do Fabricante"};
        return QString::fromUtf8(titulos[secao]);
    }

private:
    const std::vector<TOfertaHistorico>& ofertas_;
};

TfrmHistoricoItem::TfrmHistoricoItem(const std::vector<TOfertaHistorico>& ofertas, const QString& item, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistoricoItem"));
    setWindowTitle(QStringLiteral("Histórico de preços do item %1").arg(item));
    resize(900, 320);

    grdOfertas = new QTableView;
    grdOfertas->setObjectName(QStringLiteral("grdOfertas"));
    // The model is parented to the grid and is deleted with it.
    grdOfertas->setModel(new Modelo(ofertas, grdOfertas));
    grdOfertas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOfertas->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOfertas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOfertas->verticalHeader()->hide();
    grdOfertas->verticalHeader()->setDefaultSectionSize(22);
    PrepararGrade(*grdOfertas);
    const int larguras[] = {75, 200, 70, 110, 110, 90, 100, 120};
    for (int coluna = 0; coluna < kColunas; ++coluna)
        grdOfertas->setColumnWidth(coluna, larguras[coluna]);
    EsticarColuna(*grdOfertas, Entidade, 100);

    btnUsar = new QPushButton(QStringLiteral("&Usar esta oferta"));
    btnUsar->setObjectName(QStringLiteral("btnUsar"));
    btnUsar->setDefault(true);
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnUsar);
    botoes->addWidget(btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdOfertas, 1);
    layout->addLayout(botoes);

    connect(btnUsar, &QPushButton::clicked, this, &TfrmHistoricoItem::Escolher);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on the list or a double click.
    connect(grdOfertas, &QAbstractItemView::activated, this, &TfrmHistoricoItem::Escolher);
    // With a first row selected, "Usar esta oferta" works at once; with no offers the current
    // index stays invalid and Escolher does nothing.
    if (!ofertas.empty())
        grdOfertas->setCurrentIndex(grdOfertas->model()->index(0, 0));
    grdOfertas->setFocus();
}

void TfrmHistoricoItem::Escolher()
{
    const QModelIndex atual = grdOfertas->currentIndex();
    if (!atual.isValid())
        return;
    // Model rows map one to one onto the vector, so this row is also an index into the offers the
    // caller passed in.
    escolhida_ = atual.row();
    accept();
}
