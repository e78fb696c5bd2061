/*
 * Builds credentials from an A1 PKCS#12 file or from a certificate in a token, and owns the
 * OpenSSL objects they hold. For an A1 file the steps run in order: the legacy algorithms are
 * loaded, the file is read within a size limit and decoded, the password is checked against the
 * MAC, and the result is parsed into key, certificate and chain. For a token only the certificate
 * and chain are decoded here; the key comes from the TSessaoToken, which Chave asks before the key
 * stored here.
 */
#include "TCredencial.h"

#include "Errors.h"
#include "TSenha.h"
#include "TSessaoToken.h"
#include "TTokens.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <QFile>
#include <QFileInfo>

namespace {

// A1 files exported by older systems encrypt with RC2 or 3DES, which
// OpenSSL 3 keeps in its legacy provider; the default one stays loaded.
// Loaded at the first A1 file, unloaded when the program ends.
void CarregarAlgoritmosAntigos()
{
    // A failed load is no error here: the pointer stays null, and its queued errors are cleared.
    static const std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> antigos(
        OSSL_PROVIDER_try_load(nullptr, "legacy", 1), &OSSL_PROVIDER_unload);
    ERR_clear_error();
}

QByteArray LerLimitado(const QString& arquivo, const QString& nome)
{
    // Looked at before it is opened: opening a pipe waits for a writer.
    const QFileInfo info(arquivo);
    // A path that does not exist gets past this and fails at open instead.
    if (info.exists() && !info.isFile())
        throw Exception(QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12).").arg(nome));
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o certificado %1.").arg(nome));
    // One byte more than the limit is read, so a file over it is told apart without reading it
    // whole. Example: with the limit of 1048576 at most 1048577 bytes are read, and 1048577 means
    // too large.
    QByteArray dados = file.read(TCredencial::kMaiorArquivoA1 + 1);
    if (dados.size() > TCredencial::kMaiorArquivoA1)
        throw Exception(QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12).").arg(nome));
    return dados;
}

using Pkcs12 = std::unique_ptr<PKCS12, decltype(&PKCS12_free)>;

Pkcs12 Decodificar(const QString& arquivo, const QByteArray& dados)
{
    const auto* inicio = reinterpret_cast<const unsigned char*>(dados.constData());
    const unsigned char* cursor = inicio;
    Pkcs12 p12(d2i_PKCS12(nullptr, &cursor, static_cast<long>(dados.size())), &PKCS12_free);
    // Cleared whether decoding worked or not.
    ERR_clear_error();
    if (!p12)
        throw Exception(QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12).").arg(arquivo));
    return p12;
}

// An empty password may be written as no password at all: both are tried,
// as the tools that make these files differ.
const char* SenhaQueConfere(PKCS12* p12, const TSenha& senha)
{
    // Without a MAC there is nothing to check the password against; it goes on, and PKCS12_parse
    // decides.
    if (!PKCS12_mac_present(p12))
        return senha.Texto();
    if (PKCS12_verify_mac(p12, senha.Texto(), senha.Tamanho()) == 1)
        return senha.Texto();
    // The retry with no password happens only for an empty password; answering null hands
    // PKCS12_parse the same choice.
    if (senha.Tamanho() == 0 && PKCS12_verify_mac(p12, nullptr, 0) == 1)
        return nullptr;
    ERR_clear_error();
    throw Exception(QStringLiteral("A senha do certificado está errada."));
}

} // namespace

// Takes ownership of all three objects, which the destructor frees.
TCredencial::TCredencial(evp_pkey_st* chave, x509_st* certificado, stack_st_X509* cadeia)
    : chave_(chave), certificado_(certificado), cadeia_(cadeia), dados_(TDadosCertificado::De(certificado))
{
}

TCredencial::~TCredencial()
{
    EVP_PKEY_free(chave_);
    X509_free(certificado_);
    sk_X509_pop_free(cadeia_, X509_free);
}

evp_pkey_st* TCredencial::Chave() const
{
    // For a token credential chave_ is null and the session's key is used.
    return token_ ? token_->Chave() : chave_;
}

std::unique_ptr<TCredencial> TCredencial::DoArquivoA1(const QString& arquivo, const TSenha& senha)
{
    CarregarAlgoritmosAntigos();
    // Messages name the file only, not its full path.
    const QString nome = QFileInfo(arquivo).fileName();
    const Pkcs12 p12 = Decodificar(nome, LerLimitado(arquivo, nome));
    const char* aberta = SenhaQueConfere(p12.get(), senha);

    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    if (PKCS12_parse(p12.get(), aberta, &chave, &certificado, &cadeia) != 1) {
        const char* motivo = ERR_reason_error_string(ERR_get_error());
        ERR_clear_error();
        throw Exception(motivo ? QStringLiteral("O certificado %1 não pôde ser lido: %2.").arg(nome, QString::fromLatin1(motivo))
                               : QStringLiteral("O certificado %1 não pôde ser lido.").arg(nome));
    }
    // PKCS12_parse can succeed with no key or no certificate; whatever it did return is freed
    // before throwing, as no TCredencial owns it yet.
    if (!chave || !certificado) {
        EVP_PKEY_free(chave);
        X509_free(certificado);
        sk_X509_pop_free(cadeia, X509_free);
        throw Exception(chave ? QStringLiteral("O arquivo %1 não tem o certificado da chave.").arg(nome)
                              : QStringLiteral("O arquivo %1 não tem a chave privada do certificado.").arg(nome));
    }
    // An empty stack is made when the file carries no other certificates, so users of Cadeia can
    // count it with no null check.
    if (!cadeia)
        cadeia = sk_X509_new_null();
    std::unique_ptr<TCredencial> credencial(new TCredencial(chave, certificado, cadeia));
    return credencial;
}

std::unique_ptr<TCredencial> TCredencial::DoToken(const TCertificadoNoToken& certificado, const TSenha& pin)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(certificado.der.constData());
    X509* x509 = d2i_X509(nullptr, &cursor, static_cast<long>(certificado.der.size()));
    if (!x509) {
        ERR_clear_error();
        throw Exception(QStringLiteral("O certificado do token não pôde ser lido."));
    }
    // The credential owns the chain from here on, so each certificate pushed is freed with it even
    // if a later step throws.
    std::unique_ptr<TCredencial> credencial(new TCredencial(nullptr, x509, sk_X509_new_null()));
    for (const QByteArray& der : certificado.cadeia) {
        cursor = reinterpret_cast<const unsigned char*>(der.constData());
        // A chain certificate that does not decode is skipped; only the holder's own certificate
        // is required.
        if (X509* autoridade = d2i_X509(nullptr, &cursor, static_cast<long>(der.size())))
            sk_X509_push(credencial->cadeia_, autoridade);
    }
    ERR_clear_error();
    // The session is opened last; if it throws, the unique_ptr frees the credential with its
    // certificate and chain.
    credencial->token_ = std::make_unique<TSessaoToken>(certificado, pin);
    return credencial;
}
