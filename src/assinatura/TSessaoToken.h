#pragma once

#include <QString>

#include <memory>

struct evp_pkey_st;
struct TCertificadoNoToken;
class TSenha;

// A session with the token that holds a certificate's private key, logged
// in once with the user's PIN, and an OpenSSL key whose signatures the
// token makes: the key never leaves it. Logs out when it goes.
class TSessaoToken {
public:
    // Raises the general error: the token is gone, the PIN is wrong or
    // locked, the key is not there or is not RSA.
    TSessaoToken(const TCertificadoNoToken& certificado, const TSenha& pin);
    ~TSessaoToken();
    TSessaoToken(const TSessaoToken&) = delete;
    TSessaoToken& operator=(const TSessaoToken&) = delete;

    // Owned by the session; valid while it lasts.
    evp_pkey_st* Chave() const;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};
