/*
 * Helpers that build the widgets of a registration window: each bound-editor helper creates a
 * widget with no parent, attaches a binding object whose parent is dono and returns the widget for
 * the caller to lay out; the layout helpers stack labels over editors and content over the status
 * bar, and the focus helpers work on the window's widgets and the bindings among its children.
 */
#include "Formulario.h"

#include "TCampoLookup.h"
#include "TCampoOpcoes.h"
#include "TCampoVinculado.h"
#include "TComboLookup.h"
#include "TGrupoOpcoes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <vector>

QLineEdit* EditorVinculado(TDataSource& dataSource, const QString& campo, const QString& nome, QObject& dono)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(nome);
    // The binding's pointer is dropped here; as a child of dono it can be found again with
    // findChildren, as GravarEdicaoEmCurso does.
    new TCampoVinculado(*editor, dataSource, campo, &dono);
    return editor;
}

QComboBox* ListaVinculada(TDataSource& dataSource, const QString& campo, TDataSet& lista, const QString& chave,
                          const QString& mostrado, int linhasVisiveis, const QString& nome, QObject& dono)
{
    auto* combo = new TComboLookup;
    combo->setObjectName(nome);
    auto* vinculo = new TCampoLookup(*combo, dataSource, campo, lista, chave, mostrado, &dono);
    // Set through the binding so that both the drop-down list and the completer's suggestions show
    // this many rows.
    vinculo->SetMaxVisibleItems(linhasVisiveis);
    return combo;
}

TGrupoOpcoes* OpcoesVinculadas(TDataSource& dataSource, const QString& campo, const QString& titulo,
                               std::initializer_list<std::pair<QString, QString>> itensEValores, int colunas,
                               const QString& nome, QObject& dono)
{
    QStringList itens;
    QStringList valores;
    // Splits the pairs into two parallel lists, so option i of the group stands for valores[i].
    for (const auto& [item, valor] : itensEValores) {
        itens.append(item);
        valores.append(valor);
    }
    auto* grupo = new TGrupoOpcoes(titulo, itens, colunas);
    grupo->setObjectName(nome);
    new TCampoOpcoes(*grupo, dataSource, campo, valores, &dono);
    return grupo;
}

QWidget* Rotulado(QLabel* rotulo, QWidget* editor)
{
    auto* celula = new QWidget;
    auto* coluna = new QVBoxLayout(celula);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(1);
    rotulo->setBuddy(editor);
    coluna->addWidget(rotulo);
    coluna->addWidget(editor);
    return celula;
}

QWidget* Rotulado(const QString& texto, QWidget* editor)
{
    return Rotulado(new QLabel(texto), editor);
}

QStatusBar* BarraCamposObrigatorios()
{
    auto* barra = new QStatusBar;
    barra->setSizeGripEnabled(false);
    barra->addWidget(new QLabel(QStringLiteral("* campos obrigatórios")));
    return barra;
}

void MontarPaginaDeCadastro(QWidget& pagina, QLayout* conteudo)
{
    auto* layout = new QVBoxLayout(&pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* margens = new QVBoxLayout;
    margens->setContentsMargins(8, 8, 8, 4);
    margens->addLayout(conteudo);
    // Stretch 1 gives the content all spare height, keeping the status bar at the bottom.
    layout->addLayout(margens, 1);
    layout->addWidget(BarraCamposObrigatorios());
}

void DefinirOrdemDeTab(std::initializer_list<QWidget*> controles)
{
    std::vector<QWidget*> ordem;
    for (QWidget* controle : controles) {
        // A radio group adds its options in their order, so {a, grupo(x, y), b} chains a→x→y→b.
        if (auto* grupo = qobject_cast<TGrupoOpcoes*>(controle))
            ordem.insert(ordem.end(), grupo->Itens().begin(), grupo->Itens().end());
        else
            ordem.push_back(controle);
    }
    // Links neighbours from index 1, so fewer than two controls set no order.
    for (size_t i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

bool GravarEdicaoEmCurso(QWidget& janela)
{
    const QWidget* foco = janela.focusWidget();
    const auto vinculos = janela.findChildren<TCampoVinculado*>();
    for (TCampoVinculado* vinculo : vinculos) {
        // Only the binding whose editor has the focus stores; with no focus, or focus on an
        // unbound control, nothing is stored and the result is true.
        if (foco && vinculo->Editor() == foco)
            return vinculo->Gravar();
    }
    return true;
}
