/*
 * Prepares QTableView grids for the forms: PrepararGrade sets the font and header and installs a
 * delegate that shows a number too wide for its cell as ###, and CriarGradeDeEdicao makes a grid
 * whose Tab walks only editable cells. EsticarColuna attaches a TColunaEsticada as a named child
 * of the grid. LargurasDasColunas and DefinirLargurasDasColunas find that child by name, so a
 * shrinking column is saved at its preferred width rather than its squeezed one, and the
 * stretching column is saved as -1.
 */
#include "TGrade.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace {

bool EhCtrlTab(const QKeyEvent& tecla)
{
    // Shift+Tab may arrive as Key_Backtab, so both keys count.
    return (tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab) && (tecla.modifiers() & Qt::ControlModifier);
}

// Numbers are the right-aligned cells.
class TDelegateDaGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only right-aligned cells, which TDataSetModel gives to numeric fields, are treated as
        // numbers.
        if (!(option->displayAlignment & Qt::AlignRight))
            return;
        // A number with its first digits cut would read as another number.
        option->textElideMode = Qt::ElideNone;
        const QWidget* widget = option->widget;
        const QStyle* style = widget ? widget->style() : nullptr;
        // The room the style leaves on each side of the text, or 3 pixels without a style; with a
        // margin of 2, an 80-pixel cell leaves 74 pixels for the number.
        const int margem = style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1 : 3;
        option->text = NumeroNaCelula(option->text, option->fontMetrics, option->rect.width() - 2 * margem);
    }

    // Ctrl+Tab is the grid's, not the cell's: the editor gives its text to
    // the cell and closes, and the grid gets the key.
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(objeto);
        if (!editor || event->type() != QEvent::KeyPress || !EhCtrlTab(*static_cast<QKeyEvent*>(event)))
            return QStyledItemDelegate::eventFilter(objeto, event);
        const auto& tecla = *static_cast<QKeyEvent*>(event);
        // A new key press with the same key and modifiers goes to the delegate's parent, the grid,
        // once the editor has closed; with no parent, the key is dropped.
        QKeyEvent paraGrade(QEvent::KeyPress, tecla.key(), tecla.modifiers());
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        if (parent())
            QCoreApplication::sendEvent(parent(), &paraGrade);
        return true;
    }
};

class TGradeDeEdicao : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override
    {
        // Tab and Shift+Tab reach moveCursor as MoveNext and MovePrevious; every other move keeps
        // QTableView's behaviour.
        if (acao != MoveNext && acao != MovePrevious)
            return QTableView::moveCursor(acao, modificadores);
        return CelulaEditavel(acao == MoveNext);
    }

    bool focusNextPrevChild(bool proxima) override
    {
        const QModelIndex destino = CelulaEditavel(proxima);
        // Past the last or before the first editable cell, the focus leaves the grid as usual.
        if (!destino.isValid())
            return QWidget::focusNextPrevChild(proxima);
        setCurrentIndex(destino);
        return true;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!EhCtrlTab(*event)) {
            QTableView::keyPressEvent(event);
            return;
        }
        const bool paraTras = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Ctrl+Tab moves the focus to the next widget and Ctrl+Shift+Tab to the previous one, even
        // while a cell is current.
        QWidget::focusNextPrevChild(!paraTras);
    }

private:
    // The next (or previous) editable cell after the current one, row after
    // row; none past the last (or before the first).
    QModelIndex CelulaEditavel(bool proxima) const
    {
        const QAbstractItemModel* modelo = model();
        if (!modelo)
            return QModelIndex();
        const QHeaderView& cabecalho = *horizontalHeader();
        const int colunas = modelo->columnCount();
        const int passo = proxima ? 1 : -1;
        const QModelIndex atual = currentIndex();
        // With no current cell, the walk starts just before the first cell or just after the last,
        // so its first step lands on one of them.
        int linha = atual.isValid() ? atual.row() : (proxima ? 0 : modelo->rowCount() - 1);
        // Columns are walked in the order they are shown, which differs from the model's order
        // once header sections are moved.
        int visual = atual.isValid() ? cabecalho.visualIndex(atual.column()) : (proxima ? -1 : colunas);
        for (;;) {
            visual += passo;
            // Example: with 3 columns, a forward step from visual 2 of row 4 makes visual 3, so
            // the walk moves to row 5, visual 0.
            if (visual >= colunas || visual < 0) {
                linha += passo;
                visual = proxima ? 0 : colunas - 1;
            }
            // With no columns, the walk stops here before asking the header for a section it
            // lacks.
            if (linha < 0 || linha >= modelo->rowCount() || colunas == 0)
                return QModelIndex();
            const int coluna = cabecalho.logicalIndex(visual);
            if (isColumnHidden(coluna) || isRowHidden(linha))
                continue;
            const QModelIndex celula = modelo->index(linha, coluna);
            if (celula.flags() & Qt::ItemIsEditable)
                return celula;
        }
    }
};

// Gives the stretching column what the viewport has left whenever either
// changes; when that is below its minimum, the shrinking columns make room.
class TColunaEsticada : public QObject {
public:
    // The object name by which ColunaEsticada finds this object among the grid's children.
    static constexpr const char* kNome = "TColunaEsticada";

    TColunaEsticada(QTableView& grade, int coluna, int larguraMinima, std::vector<TColunaEncolhivel> encolhiveis)
        : QObject(&grade), grade_(grade), coluna_(coluna), larguraMinima_(larguraMinima),
          encolhiveis_(std::move(encolhiveis))
    {
        setObjectName(QString::fromLatin1(kNome));
        for (const TColunaEncolhivel& encolhivel : encolhiveis_)
            preferidas_.push_back(grade.columnWidth(encolhivel.coluna));
        grade.viewport()->installEventFilter(this);
        connect(grade.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int secao, int, int largura) {
            // ajustando_ skips the resizes that Ajustar makes itself, which would otherwise record
            // squeezed widths as preferred ones and call Ajustar again.
            if (ajustando_ || secao == coluna_)
                return;
            // The user's own width for a column that shrinks.
            if (const int i = IndiceEncolhivel(secao); i >= 0)
                preferidas_[static_cast<size_t>(i)] = largura;
            Ajustar();
        });
    }

    // The stretching column has no width of its own: -1.
    int LarguraPreferida(int coluna) const
    {
        if (coluna == coluna_)
            return -1;
        const int i = IndiceEncolhivel(coluna);
        // A column that neither stretches nor shrinks has the width it shows.
        return i >= 0 ? preferidas_[static_cast<size_t>(i)] : grade_.columnWidth(coluna);
    }

    void DefinirLarguraPreferida(int coluna, int largura)
    {
        if (coluna == coluna_)
            return;
        if (const int i = IndiceEncolhivel(coluna); i >= 0)
            preferidas_[static_cast<size_t>(i)] = largura;
        else
            grade_.setColumnWidth(coluna, largura);
    }

    void Ajustar()
    {
        const QScopedValueRollback ajustando(ajustando_, true);
        const QHeaderView& cabecalho = *grade_.horizontalHeader();
        int ocupada = 0;
        for (int secao = 0; secao < cabecalho.count(); ++secao) {
            if (cabecalho.isSectionHidden(secao) || secao == coluna_)
                continue;
            ocupada += LarguraPreferida(secao);
        }
        const int sobra = grade_.viewport()->width() - ocupada;
        grade_.setColumnWidth(coluna_, std::max(larguraMinima_, sobra));
        // Example: a viewport of 500, other columns preferring 460, and a minimum of 100 give a
        // sobra of 40, so the column gets 100 and falta is 60; a shrinking column preferring 150
        // with a minimum of 120 gives up 30, and the next one up to the remaining 30.
        int falta = std::max(0, larguraMinima_ - sobra);
        for (size_t i = 0; i < encolhiveis_.size(); ++i) {
            const TColunaEncolhivel& encolhivel = encolhiveis_[i];
            // A column already at or below its minimum gives up nothing, and no column gives up
            // more than is still missing.
            const int cede = std::clamp(preferidas_[i] - encolhivel.larguraMinima, 0, falta);
            grade_.setColumnWidth(encolhivel.coluna, preferidas_[i] - cede);
            falta -= cede;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Ajustar();
        return QObject::eventFilter(watched, event);
    }

private:
    int IndiceEncolhivel(int coluna) const
    {
        const auto i = std::find_if(encolhiveis_.begin(), encolhiveis_.end(),
                                    [coluna](const TColunaEncolhivel& e) { return e.coluna == coluna; });
        // -1 for a column that does not shrink.
        return i == encolhiveis_.end() ? -1 : static_cast<int>(i - encolhiveis_.begin());
    }

    QTableView& grade_;
    int coluna_;
    int larguraMinima_;
    std::vector<TColunaEncolhivel> encolhiveis_;
    std::vector<int> preferidas_;
    bool ajustando_ = false;
};

TColunaEsticada* ColunaEsticada(const QTableView& grade)
{
    // The name is set only in the TColunaEsticada constructor, which is what allows the child that
    // is found to be cast to that type.
    return static_cast<TColunaEsticada*>(
        grade.findChild<QObject*>(QString::fromLatin1(TColunaEsticada::kNome), Qt::FindDirectChildrenOnly));
}

} // namespace

QString NumeroNaCelula(const QString& numero, const QFontMetrics& fonte, int largura)
{
    // Example: a text 60 pixels wide in 50 pixels of room shows as ###.
    return fonte.horizontalAdvance(numero) > largura ? QStringLiteral("###") : numero;
}

void PrepararGrade(QTableView& grade)
{
    // The columns' widths were laid out for an 8-point font.
    QFont fonte = grade.font();
    fonte.setPointSize(8);
    grade.setFont(fonte);
    grade.setWordWrap(false);
    grade.setTextElideMode(Qt::ElideRight);
    grade.setItemDelegate(new TDelegateDaGrade(&grade));
    QHeaderView& cabecalho = *grade.horizontalHeader();
    cabecalho.setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Room for a caption broken in two lines.
    cabecalho.setMinimumHeight(2 * cabecalho.fontMetrics().lineSpacing() + 6);
}

QTableView* CriarGradeDeEdicao(QWidget* parent)
{
    return new TGradeDeEdicao(parent);
}

void EsticarColuna(QTableView& grade, int coluna, int larguraMinima, std::vector<TColunaEncolhivel> encolhiveis)
{
    // Interactive keeps the header from sizing this column on its own; TColunaEsticada sets its
    // width.
    grade.horizontalHeader()->setSectionResizeMode(coluna, QHeaderView::Interactive);
    // The grid is its QObject parent, so the object lives as long as the grid.
    new TColunaEsticada(grade, coluna, larguraMinima, std::move(encolhiveis));
}

QList<int> LargurasDasColunas(const QTableView& grade)
{
    const TColunaEsticada* esticada = ColunaEsticada(grade);
    QList<int> larguras;
    for (int coluna = 0; coluna < grade.horizontalHeader()->count(); ++coluna)
        larguras << (esticada ? esticada->LarguraPreferida(coluna) : grade.columnWidth(coluna));
    return larguras;
}

void DefinirLargurasDasColunas(QTableView& grade, const QList<int>& larguras)
{
    // Wider than any screen is no width a user gave.
    constexpr int kLarguraMaxima = 4000;
    const QHeaderView& cabecalho = *grade.horizontalHeader();
    // A list made for another set of columns is ignored.
    if (larguras.size() != cabecalho.count())
        return;
    for (int coluna = 0; coluna < larguras.size(); ++coluna) {
        // -1 is the saved width of a stretching column and is accepted only while the grid has
        // one.
        const bool semLargura = larguras[coluna] < 0 && ColunaEsticada(grade);
        // A single visible width out of range rejects the whole list, so no column changes.
        if (!cabecalho.isSectionHidden(coluna) && !semLargura
            && (larguras[coluna] < cabecalho.minimumSectionSize() || larguras[coluna] > kLarguraMaxima))
            return;
    }
    TColunaEsticada* esticada = ColunaEsticada(grade);
    for (int coluna = 0; coluna < larguras.size(); ++coluna) {
        // Hidden columns keep the width they have.
        if (cabecalho.isSectionHidden(coluna))
            continue;
        if (esticada)
            esticada->DefinirLarguraPreferida(coluna, larguras[coluna]);
        else
            grade.setColumnWidth(coluna, larguras[coluna]);
    }
    // Applies the new preferred widths to the viewport at once.
    if (esticada)
        esticada->Ajustar();
}
