#pragma once

#include <QComboBox>

// A combo box for a lookup list: the width of its items comes from the
// shared TModeloLookup it shows, which measures them once per font. A plain
// QComboBox measures every item of every combo for its size hints, and the
// 5,565 cities take longer than the rest of a window. Any other model, or a
// setting that changes the measure, is measured by QComboBox itself, and the
// hints are the same either way.
class TComboLookup : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Invalid when QComboBox has to measure.
    QSize MedidaPeloModelo() const;
};
