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
void AppendEncoded(QByteArray& bytes, QStringView text);

bool CanEncode(QChar c);
// The byte of one UTF-16 unit, or -1 when the code page has none (a half of
// a surrogate pair never has one).
int ByteOf(QChar c);
// How many bytes Encode makes of the text: a character outside the BMP,
// two units, is one '?'.
qsizetype EncodedLength(QStringView text);
// Whether the bytes decode to exactly this text, without decoding them.
bool SameText(QByteArrayView bytes, QStringView text);
// Index of the first character the code page cannot hold, -1 when none.
qsizetype FirstUnencodable(QStringView text);

// Refuses, with the general error, a text the code page cannot hold: it
// would be lost when the proposal is saved. The label names the field.
void CheckEncodable(QStringView text, const QString& label);

} // namespace Cp1252
