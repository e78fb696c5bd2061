#pragma once

#include <QString>

#include <vector>

class QTableView;
class QWidget;

// Where the user left a window (place, size, maximised) and how wide the
// columns of its grids were, kept between runs in the program's settings
// under the window's object name. A setting that is missing or unreadable
// leaves the window as it was made; a place no screen shows is not taken
// back, and a size larger than the screen is fitted to it.
class TDisposicaoJanela {
public:
    // The window and its grids are named (objectName) and outlive this object.
    TDisposicaoJanela(QWidget& janela, std::vector<QTableView*> grades);

    // Before the window is first shown.
    void Restaurar() const;
    // When the window closes.
    void Guardar() const;

private:
    QString Chave(const QString& nome) const;

    QWidget& janela_;
    std::vector<QTableView*> grades_;
};
