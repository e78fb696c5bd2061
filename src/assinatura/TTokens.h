#pragma once

#include "TDadosCertificado.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A signing certificate in a token or smart card (A3), as the system's
// PKCS#11 modules (p11-kit's list) show it before anyone logs in.
struct TCertificadoNoToken {
    QString token;
    QByteArray id;
    QString rotulo;
    QByteArray der;
    // The authorities' certificates the same token holds, DER: the chain
    // that goes with the signature.
    std::vector<QByteArray> cadeia;
    TDadosCertificado dados;
};

// Every certificate of a holder (not an authority's) in every token
// present. Empty when there is no token or no module.
std::vector<TCertificadoNoToken> CertificadosNosTokens();
