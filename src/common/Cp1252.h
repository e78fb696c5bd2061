#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, both ways. Every byte decodes to one character and that
// character encodes back to the same byte (the five bytes the code page
// leaves undefined decode to the C1 control of the same number), so an
// unknown byte survives a round trip.
namespace Cp1252 {

QString Decode(QByteArrayView bytes);
void AppendDecoded(QString& text, QByteArrayView bytes);

// Characters the code page cannot hold become '?'.
QByteArray Encode(QStringView text);

bool CanEncode(QChar c);
// Index of the first character the code page cannot hold, -1 when none.
qsizetype FirstUnencodable(QStringView text);

} // namespace Cp1252
