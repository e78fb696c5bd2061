#include "TComboLookup.h"

#include "TModeloLookup.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

QSize TComboLookup::sizeHint() const
{
    const QSize medida = MedidaPeloModelo();
    return medida.isValid() ? medida : QComboBox::sizeHint();
}

// Without a minimum contents length QComboBox gives the same for both.
QSize TComboLookup::minimumSizeHint() const
{
    const QSize medida = MedidaPeloModelo();
    return medida.isValid() ? medida : QComboBox::minimumSizeHint();
}

// As QComboBox measures a list of text items: the widest text, a line of
// the font, and what the style adds around them.
QSize TComboLookup::MedidaPeloModelo() const
{
    const auto* modelo = qobject_cast<const TModeloLookup*>(model());
    const bool pelosItens = sizeAdjustPolicy() == AdjustToContents || sizeAdjustPolicy() == AdjustToContentsOnFirstShow;
    if (!modelo || modelo->rowCount() == 0 || !pelosItens || minimumContentsLength() > 0
        || !placeholderText().isEmpty() || modelColumn() != 0 || rootModelIndex().isValid())
        return QSize();
    const QFontMetrics metrics = fontMetrics();
    const QSize texto(modelo->LarguraDoMaiorTexto(metrics, font()),
                      qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    QStyleOptionComboBox opcoes;
    initStyleOption(&opcoes);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opcoes, texto, this);
}
