#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// The progress of one long piece of work and the user's wish to stop it.
// The work reports each step; between steps the window lets its events
// through, so its gauge repaints and its cancel button is heard.
class TAndamento {
public:
    // `feito` of `total` steps done: the percentage follows, EntrePassos
    // runs, and a cancelled run raises ECancelado (a silent abort).
    void Passo(qint64 feito, qint64 total);
    // Percent done, 0 to 100.
    int Progresso() const { return progresso_; }
    // Stops the work at its next step; safe from another thread.
    void Cancelar() { cancelado_ = true; }
    bool Cancelado() const { return cancelado_; }
    // Ready for another run: no progress, not cancelled.
    void Reiniciar();

    std::function<void()> EntrePassos;

private:
    std::atomic<int> progresso_ = 0;
    std::atomic<bool> cancelado_ = false;
};
