#pragma once

#include "TDadosCertificado.h"

#include <QString>

#include <memory>

struct evp_pkey_st;
struct stack_st_X509;
struct x509_st;
class TSenha;

// A private key with its certificate and the chain that came with it: what
// a signature is made with.
class TCredencial {
public:
    ~TCredencial();
    TCredencial(const TCredencial&) = delete;
    TCredencial& operator=(const TCredencial&) = delete;

    // The key, the certificate and the chain of an A1 file (PKCS#12). Raises
    // the general error: a file that is not one, a wrong password, a file
    // without its private key.
    static std::unique_ptr<TCredencial> DoArquivoA1(const QString& arquivo, const TSenha& senha);

    const TDadosCertificado& Dados() const { return dados_; }
    x509_st* Certificado() const { return certificado_; }
    evp_pkey_st* Chave() const { return chave_; }
    // The other certificates of the chain; may be empty, never null.
    stack_st_X509* Cadeia() const { return cadeia_; }

    // The largest A1 file read: real ones hold a key and a few certificates
    // in a few kilobytes.
    static constexpr qint64 kMaiorArquivoA1 = 1 << 20;

private:
    TCredencial(evp_pkey_st* chave, x509_st* certificado, stack_st_X509* cadeia);

    evp_pkey_st* chave_;
    x509_st* certificado_;
    stack_st_X509* cadeia_;
    TDadosCertificado dados_;
};
