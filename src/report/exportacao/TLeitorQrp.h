#pragma once

#include "TPagina.h"

#include <QString>

#include <vector>

class QIODevice;

struct TRelatorioSalvo {
    TFolha folha;
    std::vector<TPagina> paginas;
};

// Opens a saved report (QRP). A saved report is a file people send to each
// other: nothing in it is taken on trust, no count or length makes room for
// more than the file holds, and the pages are given only once the whole
// file has been read and checked. A file that is not a saved report, or is
// cut short or damaged, raises the general error naming it.
TRelatorioSalvo LerRelatorioSalvo(const QString& arquivo);
// The same from bytes already open, of the given size; the name goes into
// the messages.
TRelatorioSalvo LerRelatorioSalvo(QIODevice& origem, qint64 tamanho, const QString& nome);
