#pragma once

#include <QStringList>

#include <optional>

// "proposta-cli assinar ARQUIVO.ovl ..." and "proposta-cli
// verificar-assinatura ARQUIVO": the exit status; none for wrong usage
// (the caller shows the usage).
std::optional<int> ComandoAssinar(QStringList argumentos);
std::optional<int> ComandoVerificarAssinatura(QStringList argumentos);
