#pragma once

#include "TDadosCertificado.h"

#include <QString>

#include <memory>

struct evp_pkey_st;
struct stack_st_X509;
struct x509_st;
struct TCertificadoNoToken;
class TSenha;
class TSessaoToken;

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
    // The key of a certificate in a token, which stays in the token and
    // signs there. Logs in once with the PIN: a wrong PIN is told, never
    // tried again, so the token's retry counter counts the user's attempts
    // only.
    static std::unique_ptr<TCredencial> DoToken(const TCertificadoNoToken& certificado, const TSenha& pin);

    const TDadosCertificado& Dados() const { return dados_; }
    x509_st* Certificado() const { return certificado_; }
    evp_pkey_st* Chave() const;
    // The other certificates of the chain; may be empty, never null.
    stack_st_X509* Cadeia() const { return cadeia_; }

    // The largest A1 file read: real ones hold a key and a few certificates
    // in a few kilobytes.
    static constexpr qint64 kMaiorArquivoA1 = 1 << 20;

private:
    TCredencial(evp_pkey_st* chave, x509_st* certificado, stack_st_X509* cadeia);

    // A token's key signs through its session, which owns the key.
    std::unique_ptr<TSessaoToken> token_;
    evp_pkey_st* chave_;
    x509_st* certificado_;
    stack_st_X509* cadeia_;
    TDadosCertificado dados_;
};
