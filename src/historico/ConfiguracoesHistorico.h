#pragma once

#include <QSettings>

// The settings the window and proposta-cli share: named here, not by the
// application, because proposta-cli sets no application name.
inline QSettings ConfiguracoesHistorico()
{
    return QSettings(QStringLiteral("Proposta Software"), QStringLiteral("Proposta"));
}
