/*
 * A search window over the items of every lot. Each change of the text in edtPesquisa runs
 * Pesquisar, which asks TPesquisaItens for at most kLimiteLista matches and hands their indexes to
 * the private table model, while the label beneath reports the full count. The model keeps only
 * indexes and reads the item data from the search object on each paint, so that object must
 * outlive the window. Escolher stores the chosen index and accepts the dialog, and the caller
 * reads ItemEscolhido after exec. Up, Down and the page keys typed in the search box are sent to
 * the grid, so the selection moves while the focus stays in the box.
 */
#include "TfrmPesquisaItens.h"

#include "Conversions.h"
#include "TGrade.h"
#include "TPesquisaItens.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

QString Numero(int numero)
{
    return FormatFloat(QStringLiteral("000"), numero);
}

QString Quantidade(int quantidade)
{
    return FormatFloat(QStringLiteral("#,##0"), quantidade);
}

} // namespace

// The items found: lot, item and name.
class TfrmPesquisaItens::Modelo : public QAbstractTableModel {
public:
    Modelo(const TPesquisaItens& itens, QObject* parent) : QAbstractTableModel(parent), itens_(itens) {}

    // Replaces the whole list in one model reset, so the view loses its current row; Pesquisar
    // sets it again afterwards.
    void Mostrar(std::vector<int> encontrados)
    {
        beginResetModel();
        encontrados_ = std::move(encontrados);
        endResetModel();
    }
    // Turns a row of the view into the index of the item within the search object, which is what
    // ItemEscolhido returns; the row must belong to the list now shown.
    int Item(int linha) const { return encontrados_[static_cast<size_t>(linha)]; }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(encontrados_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() < 2)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // Tool tips show the cell's text, so a name cut short by the column width can still be
        // read.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        const TPesquisaItens::Item& item = itens_[Item(index.row())];
        switch (index.column()) {
        case 0: return Numero(item.lote);
        case 1: return Numero(item.numero);
        default: return item.nome;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        const char* const titulos[] = {"Nº Lote", "Nº Item", "Nome"};
        return QString::fromUtf8(titulos[section]);
    }

private:
    const TPesquisaItens& itens_;
    std::vector<int> encontrados_;
};

TfrmPesquisaItens::TfrmPesquisaItens(const TPesquisaItens& itens, QWidget* parent)
    : QDialog(parent), itens_(itens)
{
    setObjectName(QStringLiteral("frmPesquisaItens"));
    setWindowTitle(QStringLiteral("Pesquisar itens"));
    resize(640, 420);

    auto* rotulo = new QLabel(QStringLiteral("&Número, nome, descrição, marca ou modelo do item:"));
    edtPesquisa = new QLineEdit;
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    rotulo->setBuddy(edtPesquisa);
    // The dialog filters this box's keys in eventFilter.
    edtPesquisa->installEventFilter(this);

    grdResultado = new QTableView;
    grdResultado->setObjectName(QStringLiteral("grdResultado"));
    // The model is parented to the grid and is deleted with it.
    modelo_ = new Modelo(itens_, grdResultado);
    grdResultado->setModel(modelo_);
    grdResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResultado->setSelectionMode(QAbstractItemView::SingleSelection);
    grdResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResultado->verticalHeader()->hide();
    grdResultado->verticalHeader()->setDefaultSectionSize(22);
    PrepararGrade(*grdResultado);
    grdResultado->setColumnWidth(0, 60);
    grdResultado->setColumnWidth(1, 60);
    grdResultado->horizontalHeader()->setStretchLastSection(true);

    lblResultado = new QLabel;
    lblResultado->setObjectName(QStringLiteral("lblResultado"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addWidget(edtPesquisa);
    layout->addWidget(grdResultado, 1);
    layout->addWidget(lblResultado);

    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmPesquisaItens::Pesquisar);
    // Enter in the box picks the row the arrows moved to; with no rows the index is invalid and
    // Escolher does nothing.
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { Escolher(grdResultado->currentIndex()); });
    // Enter on the list or a double click.
    connect(grdResultado, &QAbstractItemView::activated, this, &TfrmPesquisaItens::Escolher);
    edtPesquisa->setFocus();
}

bool TfrmPesquisaItens::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPesquisa && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The grid moves its current row; returning true keeps the line edit from also
            // handling the key.
            QApplication::sendEvent(grdResultado, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPesquisaItens::Pesquisar(const QString& texto)
{
    // The search returns the indexes of at most kLimiteLista items, and separately the total
    // number of matches, which may be larger.
    TPesquisaItens::Resultado resultado = itens_.Pesquisar(texto, kLimiteLista);
    modelo_->Mostrar(std::move(resultado.itens));
    // The first match becomes current, so Enter right after typing chooses it.
    if (modelo_->rowCount(QModelIndex()) > 0)
        grdResultado->setCurrentIndex(modelo_->index(0, 0));

    // Blank text clears the label whatever was found; 1234 matches against the limit of 500 take
    // the last branch and name both counts.
    if (texto.trimmed().isEmpty())
        lblResultado->clear();
    else if (resultado.total == 0)
        lblResultado->setText(QStringLiteral("Nenhum item encontrado."));
    else if (resultado.total == 1)
        lblResultado->setText(QStringLiteral("1 item encontrado."));
    else if (resultado.total <= kLimiteLista)
        lblResultado->setText(QStringLiteral("%1 itens encontrados.").arg(Quantidade(resultado.total)));
    else
        lblResultado->setText(QStringLiteral("%1 itens encontrados; a lista mostra os %2 primeiros.")
                                  .arg(Quantidade(resultado.total), Quantidade(kLimiteLista)));
}

void TfrmPesquisaItens::Escolher(const QModelIndex& linha)
{
    // An invalid index leaves the window open and escolhido_ unchanged.
    if (!linha.isValid())
        return;
    escolhido_ = modelo_->Item(linha.row());
    accept();
}
