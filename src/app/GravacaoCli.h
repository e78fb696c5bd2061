#pragma once

#include "TTravaArquivo.h"

#include <QString>

#include <optional>

class TProposta;

// A command that saves holds the file from before it reads it until it
// ends, so that no other program's save falls between its reading and its
// writing; --forcar goes on without holding it. False, after saying who
// has it, when someone else does.
bool Travar(std::optional<TTravaArquivo>& trava, const QString& arquivo, bool forcar);

// The save command with every check, and then the price history, which
// never fails a save that succeeded. False when the save did not happen.
bool GravarERegistrar(TProposta& proposta, const QString& arquivo);
