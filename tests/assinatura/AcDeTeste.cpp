/*
 * Builds a three-level test certificate chain with OpenSSL and writes it out in the forms the
 * signing code reads: a self-signed root, an intermediate signed with the root's key, and holder
 * certificates that the intermediate issues. Dados holds the three RSA keys made when the object
 * is built, plus the two authority certificates. The constructor must finish before any other
 * method runs, because every one of them reads raiz or intermediaria. Emitir fills in a
 * certificate and its key identifiers; each caller then adds its own constraints and signs last.
 * Titular is the common step behind EmitirA1 and EmitirParaToken, and every holder it issues
 * shares the one chaveTitular key pair.
 */
#include "AcDeTeste.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>

#include <stdexcept>

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificado = std::unique_ptr<X509, decltype(&X509_free)>;

// Turns an OpenSSL failure result into a std::runtime_error named after the step, so the test
// stops at the first step that failed.
void Exigir(bool condicao, const char* oque)
{
    if (!condicao)
        throw std::runtime_error(oque);
}

Chave NovaChave()
{
    // EVP_RSA_gen returns null when it fails; the unique_ptr releases the key with EVP_PKEY_free.
    Chave chave(EVP_RSA_gen(2048), &EVP_PKEY_free);
    Exigir(chave != nullptr, "key generation");
    return chave;
}

// The context gives OpenSSL both the issuer and the subject, so config values such as "hash" and
// "keyid:always" can be worked out from their keys.
void Estender(X509* certificado, X509* emissor, int nid, const QString& valor)
{
    X509V3_CTX contexto;
    X509V3_set_ctx(&contexto, emissor, certificado, nullptr, nullptr, 0);
    X509_EXTENSION* extensao = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor.toUtf8().constData());
    Exigir(extensao != nullptr, "extension");
    // X509_add_ext stores its own copy of the extension, so the one built here is freed straight
    // after. The -1 appends it after any extensions already present.
    X509_add_ext(certificado, extensao, -1);
    X509_EXTENSION_free(extensao);
}

// Signed by the caller once its extensions are in.
Certificado Emitir(const QString& nome, EVP_PKEY* chave, X509* emissor, int desde, int ate, long serie)
{
    Certificado certificado(X509_new(), &X509_free);
    X509_set_version(certificado.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificado.get()), serie);
    // desde and ate are day offsets from now, so desde = -10 sets notBefore to ten days ago.
    X509_time_adj_ex(X509_getm_notBefore(certificado.get()), desde, 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(certificado.get()), ate, 0, nullptr);
    X509_NAME* sujeito = X509_get_subject_name(certificado.get());
    X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil de Teste"),
                               -1, -1, 0);
    const QByteArray cn = nome.toUtf8();
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // With no issuer the certificate is self-signed, so its issuer name is its own subject.
    X509_set_issuer_name(certificado.get(), emissor ? X509_get_subject_name(emissor) : sujeito);
    X509_set_pubkey(certificado.get(), chave);
    X509* quemEmite = emissor ? emissor : certificado.get();
    // The subject key identifier goes in before the authority key identifier. For the root,
    // quemEmite is the certificate itself, and "keyid:always" takes the identifier the root
    // already carries.
    Estender(certificado.get(), quemEmite, NID_subject_key_identifier, QStringLiteral("hash"));
    Estender(certificado.get(), quemEmite, NID_authority_key_identifier, QStringLiteral("keyid:always"));
    return certificado;
}

} // namespace

struct AcDeTeste::Dados {
    // Members are built in declaration order: the three keys are generated here, while both
    // certificates start as null until the constructor issues them.
    Chave chaveRaiz = NovaChave();
    Chave chaveIntermediaria = NovaChave();
    Chave chaveTitular = NovaChave();
    Certificado raiz{nullptr, &X509_free};
    Certificado intermediaria{nullptr, &X509_free};
};

AcDeTeste::AcDeTeste() : d_(std::make_unique<Dados>())
{
    // The root is valid from ten days ago to 3650 days ahead, with serial 1.
    d_->raiz = Emitir(QStringLiteral("AC Raiz de Teste"), d_->chaveRaiz.get(), nullptr, -10, 3650, 1);
    Estender(d_->raiz.get(), d_->raiz.get(), NID_basic_constraints, QStringLiteral("critical,CA:TRUE"));
    Estender(d_->raiz.get(), d_->raiz.get(), NID_key_usage, QStringLiteral("critical,keyCertSign,cRLSign"));
    // Signing comes after every extension, because the signature covers them; X509_sign returns a
    // positive size on success.
    Exigir(X509_sign(d_->raiz.get(), d_->chaveRaiz.get(), EVP_sha256()) > 0, "root");

    d_->intermediaria = Emitir(QStringLiteral("AC Intermediária de Teste"), d_->chaveIntermediaria.get(), d_->raiz.get(), -10,
                               3650, 2);
    // pathlen:0 lets the intermediate issue only end-entity certificates, never another authority.
    Estender(d_->intermediaria.get(), d_->raiz.get(), NID_basic_constraints, QStringLiteral("critical,CA:TRUE,pathlen:0"));
    Estender(d_->intermediaria.get(), d_->raiz.get(), NID_key_usage, QStringLiteral("critical,keyCertSign,cRLSign"));
    // The root's key signs it, which places the intermediate under the root in the chain.
    Exigir(X509_sign(d_->intermediaria.get(), d_->chaveRaiz.get(), EVP_sha256()) > 0, "intermediate");
}

AcDeTeste::~AcDeTeste() = default;

X509* AcDeTeste::Titular(const Emissao& emissao) const
{
    // This counter is shared by every AcDeTeste object and every call, so holders get serials 101,
    // 102 and so on, each one different within the process.
    static long serie = 100;
    Certificado titular = Emitir(emissao.titular, d_->chaveTitular.get(), d_->intermediaria.get(), emissao.desde,
                                 emissao.ate, ++serie);
    Estender(titular.get(), d_->intermediaria.get(), NID_basic_constraints, QStringLiteral("critical,CA:FALSE"));
    // An empty usoDaChave leaves out key usage altogether.
    if (!emissao.usoDaChave.isEmpty())
        Estender(titular.get(), d_->intermediaria.get(), NID_key_usage, emissao.usoDaChave);
    QStringList outrosNomes;
    // Each non-empty field adds one otherName entry with its OID and string type. If all three are
    // empty, no subjectAltName is added.
    if (!emissao.responsavel.isEmpty())
        outrosNomes << QStringLiteral("otherName:2.16.76.1.3.2;UTF8STRING:%1").arg(emissao.responsavel);
    if (!emissao.cnpj.isEmpty())
        outrosNomes << QStringLiteral("otherName:2.16.76.1.3.3;PRINTABLESTRING:%1").arg(emissao.cnpj);
    if (!emissao.dadosResponsavel.isEmpty())
        outrosNomes << QStringLiteral("otherName:2.16.76.1.3.4;PRINTABLESTRING:%1").arg(emissao.dadosResponsavel);
    if (!outrosNomes.isEmpty())
        Estender(titular.get(), d_->intermediaria.get(), NID_subject_alt_name, outrosNomes.join(u','));
    Exigir(X509_sign(titular.get(), d_->chaveIntermediaria.get(), EVP_sha256()) > 0, "holder");
    // Ownership passes to the caller, who must free the certificate; both callers wrap it in a
    // Certificado at once.
    return titular.release();
}

void AcDeTeste::EmitirA1(const QString& arquivo, const Emissao& emissao, const QByteArray& senha) const
{
    const Certificado titular(Titular(emissao), &X509_free);
    // The stack only borrows the two authority certificates; sk_X509_free releases the stack
    // itself, and Dados still owns the certificates.
    STACK_OF(X509)* cadeia = sk_X509_new_null();
    sk_X509_push(cadeia, d_->intermediaria.get());
    sk_X509_push(cadeia, d_->raiz.get());
    // When comChave is false no key is passed, so the file carries only the certificates. The
    // zeros select OpenSSL's defaults for the algorithms, iteration counts and key type.
    PKCS12* p12 = PKCS12_create(senha.constData(), "Certificado de teste", emissao.comChave ? d_->chaveTitular.get() : nullptr,
                                titular.get(), cadeia, 0, 0, 0, 0, 0);
    sk_X509_free(cadeia);
    Exigir(p12 != nullptr, "PKCS#12");
    unsigned char* der = nullptr;
    // With der null, i2d_PKCS12 allocates the buffer itself; OPENSSL_free releases it on both
    // paths.
    const int tamanho = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    Exigir(tamanho > 0, "PKCS#12 encoding");
    QFile file(arquivo);
    // A short write counts as a failure, just as a failed open does.
    const bool gravado = file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(der), tamanho) == tamanho;
    OPENSSL_free(der);
    Exigir(gravado, "A1 file");
}

void AcDeTeste::GravarRaiz(const QString& arquivo) const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, d_->raiz.get());
    char* dados = nullptr;
    // The pointer points into the memory BIO, so the file is written before BIO_free.
    const long tamanho = BIO_get_mem_data(bio, &dados);
    QFile file(arquivo);
    const bool gravado = file.open(QIODevice::WriteOnly) && file.write(dados, tamanho) == tamanho;
    BIO_free(bio);
    Exigir(gravado, "root file");
}

void AcDeTeste::EmitirParaToken(const Emissao& emissao, QByteArray& chavePem, QByteArray& certificadoDer) const
{
    const Certificado titular(Titular(emissao), &X509_free);
    unsigned char* der = nullptr;
    const int tamanho = i2d_X509(titular.get(), &der);
    Exigir(tamanho > 0, "certificate encoding");
    certificadoDer = QByteArray(reinterpret_cast<const char*>(der), tamanho);
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    // The key is written in PEM without encryption; it is the same key for every holder.
    PEM_write_bio_PrivateKey(bio, d_->chaveTitular.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* dados = nullptr;
    const long bytes = BIO_get_mem_data(bio, &dados);
    // The bytes are copied out before BIO_free releases the memory they sit in.
    chavePem = QByteArray(dados, static_cast<qsizetype>(bytes));
    BIO_free(bio);
}

QByteArray AcDeTeste::Intermediaria() const
{
    unsigned char* der = nullptr;
    const int tamanho = i2d_X509(d_->intermediaria.get(), &der);
    Exigir(tamanho > 0, "intermediate encoding");
    QByteArray resultado(reinterpret_cast<const char*>(der), tamanho);
    OPENSSL_free(der);
    return resultado;
}
