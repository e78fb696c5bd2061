#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QObject;
class QStatusBar;
class QWidget;
class TDataSet;
class TDataSource;
class TGrupoOpcoes;

// Building blocks of the registration windows: editors bound to a field
// (the binding is owned by `dono` and lets go of the data source when `dono`
// goes), labels above their editors and the tab order.

QLineEdit* EditorVinculado(TDataSource& dataSource, const QString& campo, const QString& nome, QObject& dono);

// A lookup list: each item shows `mostrado` of a row of `lista` and stores
// its `chave` in the bound field.
QComboBox* ListaVinculada(TDataSource& dataSource, const QString& campo, TDataSet& lista, const QString& chave,
                          const QString& mostrado, int linhasVisiveis, const QString& nome, QObject& dono);

// A radio group whose options stand for `valores`, in order.
TGrupoOpcoes* OpcoesVinculadas(TDataSource& dataSource, const QString& campo, const QString& titulo,
                               std::initializer_list<std::pair<QString, QString>> itensEValores, int colunas,
                               const QString& nome, QObject& dono);

// The label above its editor, which it names as its buddy.
QWidget* Rotulado(QLabel* rotulo, QWidget* editor);
QWidget* Rotulado(const QString& texto, QWidget* editor);

// The status bar of a registration window: "* campos obrigatórios".
QStatusBar* BarraCamposObrigatorios();

// A tab of a registration window: its content, with margins, over that
// status bar.
void MontarPaginaDeCadastro(QWidget& pagina, QLayout* conteudo);

// Tab (and Enter) visits the controls in this order; a radio group is one
// stop.
void DefinirOrdemDeTab(std::initializer_list<QWidget*> controles);

// Stores what the user is typing in the window's focused editor, as leaving
// it would, so that a command or the closing of the window sees it; false
// when the field refused it (the user was told).
bool GravarEdicaoEmCurso(QWidget& janela);
