#include "TGrade.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace {

// Numbers are the right-aligned cells.
class TDelegateDaGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->displayAlignment & Qt::AlignRight))
            return;
        // A number with its first digits cut would read as another number.
        option->textElideMode = Qt::ElideNone;
        const QWidget* widget = option->widget;
        const QStyle* style = widget ? widget->style() : nullptr;
        const int margem = style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1 : 3;
        option->text = NumeroNaCelula(option->text, option->fontMetrics, option->rect.width() - 2 * margem);
    }
};

// Gives the stretching column what the viewport has left whenever either
// changes.
class TColunaEsticada : public QObject {
public:
    TColunaEsticada(QTableView& grade, int coluna, int larguraMinima)
        : QObject(&grade), grade_(grade), coluna_(coluna), larguraMinima_(larguraMinima)
    {
        grade.viewport()->installEventFilter(this);
        connect(grade.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int secao) {
            if (secao != coluna_)
                Ajustar();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Ajustar();
        return QObject::eventFilter(watched, event);
    }

private:
    void Ajustar()
    {
        const QHeaderView& cabecalho = *grade_.horizontalHeader();
        int outras = 0;
        for (int secao = 0; secao < cabecalho.count(); ++secao) {
            if (secao != coluna_ && !cabecalho.isSectionHidden(secao))
                outras += cabecalho.sectionSize(secao);
        }
        grade_.setColumnWidth(coluna_, std::max(larguraMinima_, grade_.viewport()->width() - outras));
    }

    QTableView& grade_;
    int coluna_;
    int larguraMinima_;
};

} // namespace

QString NumeroNaCelula(const QString& numero, const QFontMetrics& fonte, int largura)
{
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

void EsticarColuna(QTableView& grade, int coluna, int larguraMinima)
{
    grade.horizontalHeader()->setSectionResizeMode(coluna, QHeaderView::Interactive);
    new TColunaEsticada(grade, coluna, larguraMinima);
}
