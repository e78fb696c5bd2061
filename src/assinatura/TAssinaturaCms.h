#pragma once

#include "TDadosCertificado.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <initializer_list>

class QIODevice;
class TCredencial;

// The signed bytes, in pieces read one after another: a PDF's signature
// covers the file but the place the signature itself goes in.
using TPartes = std::initializer_list<QByteArrayView>;

// Where a signature states when it was made.
enum class THoraDaAssinatura {
    NosAtributos,   // a signing-time attribute: a detached .p7s
    NoDocumento,    // left to the document (a PDF's /M): PAdES forbids the attribute
};

// A detached CAdES signature (CMS SignedData without the content) over the
// bytes, with SHA-256, the signing certificate (ESSCertIDv2) attribute and
// the chain the credential holds; DER. Raises the general error when the
// certificate cannot sign now (expired, not yet valid, not for signing) or
// the key fails.
QByteArray AssinarDestacado(const TCredencial& credencial, TPartes dados, THoraDaAssinatura hora);

// What a detached signature says of the bytes it is checked against.
struct TVerificacaoCms {
    // The signature matches the bytes and the certificate it carries.
    bool intacta = false;
    TDadosCertificado signatario;
    // The signing-time attribute; invalid when there is none.
    QDateTime quando;
    // Why it does not match, or could not be read.
    QString problema;
};

// Checks a detached signature against the bytes. Whether the signer's
// certificate chains to a trusted root is not decided here.
TVerificacaoCms VerificarDestacado(const QByteArray& assinatura, TPartes dados);

// Bytes of a file: where they start and how many.
struct TTrecho {
    qint64 inicio;
    qint64 tamanho;
};

// The same against pieces of a file, read a little at a time: a file of
// any size is checked in little memory. A file shorter than the pieces
// does not match.
TVerificacaoCms VerificarDestacado(const QByteArray& assinatura, QIODevice& arquivo,
                                   std::initializer_list<TTrecho> trechos);
