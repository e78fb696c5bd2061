#pragma once

#include <QString>

#include <functional>

class QUrl;

// The user guide installed with the program, shown in the desktop's viewer.
struct TGuiaDoUsuario {
    TGuiaDoUsuario();

    // The installed copy: share/doc/proposta beside the program's bin folder.
    QString arquivo;
    // Hands the guide to the desktop; false when no viewer could be started.
    std::function<bool(const QUrl&)> abrir;

    // The guide, or a box that says why it cannot be shown.
    void Mostrar() const;
};
