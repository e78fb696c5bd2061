#pragma once

#include <QString>

class TCredencial;
struct TVerificacaoCms;

// The detached signature of a bid file, beside it: "ARQUIVO.ovl.p7s", DER,
// over the file's exact bytes, so that the entity can check that the file it
// received is the one the supplier signed.
QString ArquivoDaAssinatura(const QString& arquivo);

// Signs the file as it is on the disk and writes its .p7s through the safe
// save. Raises the general error when either cannot be done.
void AssinarArquivo(const TCredencial& credencial, const QString& arquivo);

// Checks the file against its .p7s.
TVerificacaoCms VerificarArquivo(const QString& arquivo);
