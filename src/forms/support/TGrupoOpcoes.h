#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of mutually exclusive options laid out in columns, that
// the keyboard treats as one control: Tab stops once, at the chosen option
// (the first while none is). Clicked tells of the user's picks only, not of
// SetItemIndex.
class TGrupoOpcoes : public QGroupBox {
    Q_OBJECT

public:
    TGrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* parent = nullptr);

    QRadioButton* Item(int index) const { return itens_.value(index); }
    const QList<QRadioButton*>& Itens() const { return itens_; }

    // The chosen option; -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Read-only: the choice shows but neither the mouse nor the keyboard
    // can change it, and Tab passes the group by.
    bool SomenteLeitura() const { return somenteLeitura_; }
    void SetSomenteLeitura(bool somenteLeitura);

signals:
    void Clicked(int index);

private:
    void AtualizarParadaDeTab();

    QButtonGroup* grupo_;
    QList<QRadioButton*> itens_;
    bool somenteLeitura_ = false;
};
