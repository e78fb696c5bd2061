#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

class QFile;
class TCredencial;
struct TVerificacaoCms;

// The detached signature of a bid file, beside it: "ARQUIVO.ovl.p7s", DER,
// over the file's exact bytes, so that the entity can check that the file it
// received is the one the supplier signed.
QString ArquivoDaAssinatura(const QString& arquivo);

// Opens a plain file for reading: a device or a pipe given in its place is
// refused. Raises the general error.
void AbrirArquivoComum(QFile& arquivo);

// A plain file, read as far as its size says (at most `limite` bytes): a
// device or a pipe given in its place (a link to /dev/zero named X.pdf) is
// refused, not read without end. Raises the general error.
QByteArray LerArquivoComum(const QString& arquivo, qint64 limite = std::numeric_limits<qint64>::max());

// Something is at the name already: a file, or a link, even to nothing.
bool NomeOcupado(const QString& arquivo);

// Signs the file as it is on the disk and writes its .p7s through the safe
// save. Raises the general error when either cannot be done.
void AssinarArquivo(const TCredencial& credencial, const QString& arquivo);

// Checks the file against its .p7s, reading it a piece at a time.
TVerificacaoCms VerificarArquivo(const QString& arquivo);
