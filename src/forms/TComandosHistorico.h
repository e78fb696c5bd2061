#pragma once

#include "RegistroHistorico.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QToolButton;
class QWidget;
class TAplicacaoSugestoes;
class THistoricoPrecos;
class TProposta;

// The price history in the main window: "Preencher pelo histórico..." with
// its review window, the earlier offers of the current item, and the switch
// that records each saved proposal. The history is opened for each command
// and let go after it: another window or desk may be using it meanwhile.
class TComandosHistorico : public QObject {
    Q_OBJECT

public:
    // concluirEdicao settles an item being typed; false when it was refused.
    TComandosHistorico(TProposta& proposta, QWidget* janela, std::function<bool()> concluirEdicao);
    ~TComandosHistorico() override;

    // Enabled while a proposal that may be saved is loaded; so is F4.
    QPushButton* btnHistorico;
    // Its small menu, with the recording switch.
    QToolButton* btnOpcoesHistorico;
    QAction* actRegistrarHistorico;

    // Suggestions for the unpriced items, reviewed and applied.
    void Preencher();
    // The earlier offers of the current item; the one chosen fills it.
    void MostrarHistoricoDoItem();

    // Records a save off the interface thread, one after another in the
    // order saved: a server that stops answering never freezes the window.
    // A failure comes back as NotaDoHistorico.
    void Registrar(TRegistroDaGravacao registro);
    // Returns once every recording asked for is done.
    void EsperarRegistros();

signals:
    // "O histórico de preços não pôde ser atualizado: causa."
    void NotaDoHistorico(const QString& nota);

private:
    // The chosen history, open; none when the user was told why it could not
    // be, or gave no password.
    std::unique_ptr<THistoricoPrecos> AbrirHistorico();
    // Fills items as `aplicar` says (the grid and the totals follow), then
    // tells what was refused.
    void Aplicar(const std::function<void(TAplicacaoSugestoes&)>& aplicar);

    TProposta& proposta_;
    QWidget* janela_;
    std::function<bool()> concluirEdicao_;
    QThreadPool registros_;
};
