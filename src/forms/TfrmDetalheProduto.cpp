/*
 * A read-only dialog for the current row of the given products dataset. Its title shows the item
 * and name, and one tab holds the name, description and complementary description. FormShow
 * refills everything on each show, so the dialog follows whichever row is current when it opens.
 */
#include "TfrmDetalheProduto.h"

#include "DataSet.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Null until TJanelas creates the window, and null again once TJanelas destroys it.
TfrmDetalheProduto* frmDetalheProduto = nullptr;

namespace {

// Looks the field up by a Latin-1 name and returns its value as a string.
QString Campo(const TDataSet& table, const char* name)
{
    return table.FieldByName(QString::fromLatin1(name)).AsString();
}

} // namespace

TfrmDetalheProduto::TfrmDetalheProduto(TDataSet& mdProdutos, QWidget* parent)
    : QDialog(parent), mdProdutos_(mdProdutos)
{
    setWindowTitle(QStringLiteral("Descrição do Produto / Serviço"));

    pgDescricao = new QTabWidget(this);
    pgDescricao->setDocumentMode(true);
    tsDescricaoCompleta = new QWidget;
    mmDescricao = new QPlainTextEdit(tsDescricaoCompleta);
    mmDescricao->setReadOnly(true);
    mmDescricao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor's base is painted in the window colour, so the text reads like a label rather
    // than an input box.
    mmDescricao->setBackgroundRole(QPalette::Window);
    QPalette palette = mmDescricao->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    mmDescricao->setPalette(palette);
    // Reached by a click, never by Tab.
    mmDescricao->setFocusPolicy(Qt::ClickFocus);
    auto* pagina = new QVBoxLayout(tsDescricaoCompleta);
    pagina->addWidget(mmDescricao);
    pgDescricao->addTab(tsDescricaoCompleta, QStringLiteral("Descrição completa"));

    btFechar = new QPushButton(QStringLiteral("Fecha&r"), this);
    btFechar->setFlat(true);
    btFechar->setAutoDefault(false);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgDescricao);
    layout->addLayout(rodape);

    // The dialog cannot be resized.
    setFixedSize(560, 360);
}

void TfrmDetalheProduto::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the contents are refilled on every show.
    QDialog::showEvent(event);
    FormShow();
}

void TfrmDetalheProduto::FormShow()
{
    const TField& item = mdProdutos_.FieldByName(QStringLiteral("ITEM"));
    const TField& nome = mdProdutos_.FieldByName(QStringLiteral("NOMEPRODUTO"));
    setWindowTitle(QStringLiteral("Descrição do Produto / Serviço: Item ") + item.Text() + QStringLiteral(" - ")
                   + nome.Text());
    pgDescricao->setCurrentWidget(tsDescricaoCompleta);
    // The descriptions keep the CR LF of the bid file; the editor breaks
    // lines at LF alone.
    const QString texto = Campo(mdProdutos_, "NOMEPRODUTO") + QStringLiteral("\r\n")
                          + Campo(mdProdutos_, "DESCRICAO") + QStringLiteral("\r\n")
                          + Campo(mdProdutos_, "DESCRICAOCOMPLEMENTAR");
    // Each CR LF pair becomes a single LF, so "A\r\nB" shows as two lines, "A" and "B".
    mmDescricao->setPlainText(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    mmDescricao->setFocus();
}
