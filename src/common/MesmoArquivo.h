#pragma once

#include <QString>

// The two names reach one file on the disk: the same path written two
// ways, a link to it or another hard link. False when either does not exist.
bool MesmoArquivo(const QString& um, const QString& outro);
