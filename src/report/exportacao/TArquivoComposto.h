#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The OLE2 compound file (Microsoft's [MS-CFB], version 3, 512-byte
// sectors) that Office 97-2003 documents live in, holding one stream under
// the root. Streams of any size: past the 109 FAT sectors the header lists
// (about 6.8 MB), the rest are listed in DIFAT sectors. A stream shorter
// than 4096 bytes is padded with zeros up to that size, so it never needs
// the mini stream; the formats we write ignore what follows their end.
namespace ArquivoComposto {

void Gravar(QIODevice& destino, const QString& nomeFluxo, const QByteArray& fluxo);

} // namespace ArquivoComposto
