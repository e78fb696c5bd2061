#pragma once

#include "TPagina.h"

#include <QString>

#include <vector>

class QIODevice;
class TAndamento;

struct TRelatorioSalvo {
    TFolha folha;
    std::vector<TPagina> paginas;
};

// Opens a saved report (QRP). A saved report is a file people send to each
// other: nothing in it is taken on trust, no count or length makes room for
// more than the file holds, and the pages are given only once the whole
// file has been read and checked. A file that is not a saved report, is
// cut short or damaged, holds more than the proposal report makes or does
// not fit in memory raises the general error naming it. Each page read
// is a step of the progress, which may cancel the reading (ECancelado).
TRelatorioSalvo LerRelatorioSalvo(const QString& arquivo, TAndamento* andamento = nullptr);
// The same from bytes already open, of the given size; the name goes into
// the messages.
TRelatorioSalvo LerRelatorioSalvo(QIODevice& origem, qint64 tamanho, const QString& nome,
                                  TAndamento* andamento = nullptr);
