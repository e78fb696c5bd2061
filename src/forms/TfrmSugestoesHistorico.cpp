/*
 * Lists price-history suggestions for unpriced items in a grid. A check box in each row's lot
 * column chooses which ones Escolhidas returns after the dialog is accepted. A nested model reads
 * the caller's vector by reference and keeps its own check flags. Each check change emits
 * dataChanged, which reruns MostrarMarcadas to refresh the summary and enable Aplicar only while
 * at least one row is checked. The buttons, clicks on a box and the Space key filtered from the
 * grid all change checks through the model.
 */
#include "TfrmSugestoesHistorico.h"

#include "ApresentacaoOferta.h"
#include "Conversions.h"
#include "TGrade.h"
#include "TSugestoesHistorico.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// kColunas counts the columns and sizes the width and title arrays, which must keep this order.
enum Coluna { Lote, Item, Nome, Tipo, Marca, ModeloOfertado, Preco, Origem, Data, kColunas };

QString Numero(int numero)
{
    return FormatFloat(QStringLiteral("000"), numero);
}

QString Quantidade(std::size_t quantidade)
{
    // Grouped by thousands through the "#,##0" pattern.
    return FormatFloat(QStringLiteral("#,##0"), static_cast<double>(quantidade));
}

QString Correspondencia(const TSugestaoHistorico& sugestao)
{
    if (sugestao.tipo != TTipoSugestao::Semelhante)
        return DescreverTipo(sugestao.tipo);
    // Only similar matches carry a score, shown as a rounded percentage: 0.834 becomes 83%.
    return QStringLiteral("%1 (%2%)").arg(DescreverTipo(sugestao.tipo)).arg(std::lround(sugestao.pontuacao * 100));
}

// How far the earlier offers of the product went, beside the latest price.
QString FaixaDePrecos(const TSugestaoHistorico& sugestao)
{
    // One earlier offer or fewer has no range to show.
    if (sugestao.ofertas <= 1)
        return QStringLiteral("1 oferta anterior");
    return QStringLiteral("%1 ofertas anteriores, de %2 a %3")
        .arg(sugestao.ofertas)
        .arg(PrecoDaOferta(sugestao.menorPreco), PrecoDaOferta(sugestao.maiorPreco));
}

} // namespace

// One row per suggestion, with its check box in the lot's column. The rows
// are drawn from the suggestions as the grid asks: a long list costs no
// widget per row.
class TfrmSugestoesHistorico::Modelo : public QAbstractTableModel {
public:
    Modelo(const std::vector<TSugestaoHistorico>& sugestoes, QObject* parent)
        : QAbstractTableModel(parent), sugestoes_(sugestoes), marcadas_(sugestoes.size())
    {
        std::transform(sugestoes.begin(), sugestoes.end(), marcadas_.begin(),
                       [](const TSugestaoHistorico& s) { return s.tipo != TTipoSugestao::Semelhante; });
    }

    bool Marcada(int linha) const { return marcadas_[static_cast<size_t>(linha)]; }
    // Counted anew on each call by scanning all the flags.
    std::size_t QuantasMarcadas() const { return static_cast<size_t>(std::count(marcadas_.begin(), marcadas_.end(), true)); }

    void Marcar(int linha, bool marcada)
    {
        marcadas_[static_cast<size_t>(linha)] = marcada;
        const QModelIndex celula = index(linha, Lote);
        // Only the lot cell's check role changes; the dialog's dataChanged connection updates the
        // summary from it.
        emit dataChanged(celula, celula, {Qt::CheckStateRole});
    }

    void MarcarTodas(bool marcada)
    {
        std::fill(marcadas_.begin(), marcadas_.end(), marcada);
        // Skipped on an empty list, where the last row would be -1 and the range invalid.
        if (!marcadas_.empty())
            emit dataChanged(index(0, Lote), index(rowCount({}) - 1, Lote), {Qt::CheckStateRole});
    }

    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(sugestoes_.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : kColunas; }

    Qt::ItemFlags flags(const QModelIndex& indice) const override
    {
        const Qt::ItemFlags base = QAbstractTableModel::flags(indice);
        // Only lot cells accept check changes, so a click elsewhere in the row does not toggle.
        return indice.column() == Lote ? base | Qt::ItemIsUserCheckable : base;
    }

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        const TSugestaoHistorico& s = sugestoes_[static_cast<size_t>(indice.row())];
        if (papel == Qt::CheckStateRole && indice.column() == Lote)
            return Marcada(indice.row()) ? Qt::Checked : Qt::Unchecked;
        // The lot, item and price columns are right-aligned numbers.
        if (papel == Qt::TextAlignmentRole && (indice.column() <= Item || indice.column() == Preco))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // The price tooltip shows the range of earlier prices instead of the price itself.
        if (papel == Qt::ToolTipRole && indice.column() == Preco)
            return FaixaDePrecos(s);
        // Tooltips for the other columns repeat their shown text.
        if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
            return {};
        switch (indice.column()) {
        case Lote: return Numero(s.lote);
        case Item: return Numero(s.item);
        case Nome: return s.nome;
        case Tipo: return Correspondencia(s);
        case Marca: return s.ultima.marca;
        case ModeloOfertado: return s.ultima.modelo;
        case Preco: return PrecoDaOferta(s.ultima.preco);
        case Origem: return OrigemDaOferta(s.ultima);
        // The one column after Origem, Data, shows the latest offer's date.
        default: return DataDaOferta(s.ultima);
        }
    }

    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override
    {
        // The view's check box clicks reach here even with edit triggers off, since toggling a
        // check is not an edit.
        if (papel != Qt::CheckStateRole || indice.column() != Lote)
            return false;
        Marcar(indice.row(), valor.value<Qt::CheckState>() == Qt::Checked);
        return true;
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const char* const titulos[] = {"Nº Lote", "Nº Item", "Nome", "Correspondência", "Marca",
                                              "Modelo", "Preço Unitário", "Ofertado a", "Em"};
        return QString::fromUtf8(titulos[secao]);
    }

private:
    // A reference, so the vector given to the dialog must outlive the model.
    const std::vector<TSugestaoHistorico>& sugestoes_;
    std::vector<bool> marcadas_;
};

TfrmSugestoesHistorico::TfrmSugestoesHistorico(const std::vector<TSugestaoHistorico>& sugestoes, QWidget* parent)
    : QDialog(parent), sugestoes_(sugestoes)
{
    setObjectName(QStringLiteral("frmSugestoesHistorico"));
    setWindowTitle(QStringLiteral("Preencher pelo histórico de preços"));
    resize(1060, 480);

    lblResumo = new QLabel;
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);

    grdSugestoes = new QTableView;
    grdSugestoes->setObjectName(QStringLiteral("grdSugestoes"));
    // The model is parented to the grid and deleted with it.
    modelo_ = new Modelo(sugestoes_, grdSugestoes);
    grdSugestoes->setModel(modelo_);
    grdSugestoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSugestoes->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only; only the checks change.
    grdSugestoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSugestoes->verticalHeader()->hide();
    grdSugestoes->verticalHeader()->setDefaultSectionSize(22);
    PrepararGrade(*grdSugestoes);
    const int larguras[] = {70, 50, 250, 120, 100, 100, 90, 200, 75};
    for (int coluna = 0; coluna < kColunas; ++coluna)
        grdSugestoes->setColumnWidth(coluna, larguras[coluna]);
    EsticarColuna(*grdSugestoes, Nome, 120);
    // Lets eventFilter take Space before the grid handles it.
    grdSugestoes->installEventFilter(this);

    btnMarcarTodos = new QPushButton(QStringLiteral("&Marcar todos"));
    btnMarcarTodos->setObjectName(QStringLiteral("btnMarcarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("&Desmarcar todos"));
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnAplicar = new QPushButton(QStringLiteral("&Aplicar"));
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    btnAplicar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // The two bulk buttons never become the default, so Enter keeps going to Aplicar.
    for (QPushButton* botao : {btnMarcarTodos, btnDesmarcarTodos})
        botao->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnMarcarTodos);
    botoes->addWidget(btnDesmarcarTodos);
    botoes->addStretch(1);
    botoes->addWidget(btnAplicar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblResumo);
    layout->addWidget(grdSugestoes, 1);
    layout->addLayout(botoes);

    connect(btnMarcarTodos, &QPushButton::clicked, this, [this] { modelo_->MarcarTodas(true); });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] { modelo_->MarcarTodas(false); });
    connect(btnAplicar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(modelo_, &QAbstractItemModel::dataChanged, this, &TfrmSugestoesHistorico::MostrarMarcadas);
    // The counts are indexed by each kind's numeric value, so the labels assume MesmoProduto,
    // MesmoNome and Semelhante are 0, 1 and 2.
    std::size_t porTipo[3] = {};
    for (const TSugestaoHistorico& s : sugestoes_)
        ++porTipo[static_cast<int>(s.tipo)];
    // Built once, since only the checked count changes later: one suggestion reads "1 sugestão",
    // and two or more use the plural with grouped thousands.
    resumoTipos_ = QStringLiteral("%1 para itens sem preço: %2 %3, %4 %5, %6 %7; as semelhantes vêm desmarcadas.")
                       .arg(sugestoes_.size() == 1 ? QStringLiteral("1 sugestão")
                                                   : QStringLiteral("%1 sugestões").arg(Quantidade(sugestoes_.size())),
                            Quantidade(porTipo[0]), DescreverTipo(TTipoSugestao::MesmoProduto), Quantidade(porTipo[1]),
                            DescreverTipo(TTipoSugestao::MesmoNome), Quantidade(porTipo[2]),
                            DescreverTipo(TTipoSugestao::Semelhante));
    // Called once directly, since no dataChanged has fired yet, so the label and Aplicar's state
    // are right from the start.
    MostrarMarcadas();

    // A current row is set so Space works at once; an empty list leaves none, and then Space is
    // not taken.
    if (modelo_->rowCount({}) > 0)
        grdSugestoes->setCurrentIndex(modelo_->index(0, Lote));
    grdSugestoes->setFocus();
}

void TfrmSugestoesHistorico::MostrarMarcadas()
{
    const std::size_t marcadas = modelo_->QuantasMarcadas();
    lblResumo->setText(resumoTipos_
                       + (marcadas == 1 ? QStringLiteral(" 1 marcada para aplicar.")
                                        : QStringLiteral(" %1 marcadas para aplicar.").arg(Quantidade(marcadas))));
    // Three suggestions with one Semelhante start with 2 checked and Aplicar enabled; unchecking
    // both disables it.
    btnAplicar->setEnabled(marcadas > 0);
}

std::vector<TSugestaoHistorico> TfrmSugestoesHistorico::Escolhidas() const
{
    std::vector<TSugestaoHistorico> escolhidas;
    // Copies the checked suggestions in row order, which is the order of the given vector.
    for (int linha = 0; linha < modelo_->rowCount({}); ++linha)
        if (modelo_->Marcada(linha))
            escolhidas.push_back(sugestoes_[static_cast<size_t>(linha)]);
    return escolhidas;
}

bool TfrmSugestoesHistorico::eventFilter(QObject* watched, QEvent* event)
{
    // Space checks the current row whichever of its cells is current.
    if (watched == grdSugestoes && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && grdSugestoes->currentIndex().isValid()) {
        const int linha = grdSugestoes->currentIndex().row();
        modelo_->Marcar(linha, !modelo_->Marcada(linha));
        // Consumed so the grid does not also act on Space.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
