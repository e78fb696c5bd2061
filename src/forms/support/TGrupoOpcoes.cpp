/*
 * Builds the options as radio buttons in one exclusive QButtonGroup, each numbered by its
 * position, and keeps a single Tab stop on them. A new choice, a choice cleared and a switch to or
 * from read-only all run AtualizarParadaDeTab, which gives strong focus to the chosen button (the
 * first while none is) and click focus to the rest. The group's idClicked is forwarded as Clicked,
 * so setChecked calls from code never reach it.
 */
#include "TGrupoOpcoes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this))
{
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(8, 4, 8, 4);
    grade->setVerticalSpacing(2);
    // Rows per column, rounded up: 7 items in 3 columns give 3 rows, so item 4 lands in row 1 of
    // column 1 and item 6 in row 0 of column 2.
    const int linhas = (static_cast<int>(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* item = new QRadioButton(itens.at(i), this);
        grupo_->addButton(item, i);
        // Filled column by column, the first column first.
        grade->addWidget(item, i % linhas, i / linhas);
        itens_.append(item);
    }
    // Only the button turned on moves the Tab stop; the one turned off by the same change is
    // ignored.
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            AtualizarParadaDeTab();
    });
    connect(grupo_, &QButtonGroup::idClicked, this, &TGrupoOpcoes::Clicked);
    // Run once here so that, with nothing chosen yet, the first option is the Tab stop.
    AtualizarParadaDeTab();
}

int TGrupoOpcoes::ItemIndex() const
{
    return grupo_->checkedId();
}

void TGrupoOpcoes::SetItemIndex(int index)
{
    if (QRadioButton* item = Item(index)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group keeps one option on: it lets go only for a moment.
    if (QAbstractButton* escolhido = grupo_->checkedButton()) {
        grupo_->setExclusive(false);
        escolhido->setChecked(false);
        grupo_->setExclusive(true);
    }
    // Turning the option off emits only an unchecked toggle, which the handler ignores, so the
    // stop is moved back to the first option here.
    AtualizarParadaDeTab();
}

void TGrupoOpcoes::SetSomenteLeitura(bool somenteLeitura)
{
    somenteLeitura_ = somenteLeitura;
    for (QRadioButton* item : itens_)
        item->setAttribute(Qt::WA_TransparentForMouseEvents, somenteLeitura);
    AtualizarParadaDeTab();
}

void TGrupoOpcoes::AtualizarParadaDeTab()
{
    // checkedId is -1 while nothing is chosen; max makes the first option the stop then.
    const int parada = std::max(ItemIndex(), 0);
    for (int i = 0; i < itens_.size(); ++i) {
        const Qt::FocusPolicy politica = i == parada ? Qt::StrongFocus : Qt::ClickFocus;
        // Read-only takes every option out of the focus chain, while the mouse attribute already
        // blocks clicks.
        itens_[i]->setFocusPolicy(somenteLeitura_ ? Qt::NoFocus : politica);
    }
}
