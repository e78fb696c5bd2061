/*
 * Makes and checks detached CAdES signatures with OpenSSL's CMS functions. Signing builds a
 * partial SignedData, adds the signer and the chain's other certificates, then feeds the bytes to
 * CMS_final through a custom BIO that reads the pieces where they lie. For a PDF it then replaces
 * that signature with one made over the signed attributes with the signing-time attribute removed.
 * Checking decodes the DER, reads the signing time and verifies the bytes through a BIO over
 * either memory pieces or ranges of a device. A failure while signing becomes the general error
 * through FalharAssinatura; a bad or unreadable signature is reported in the result's problema
 * instead of being thrown.
 */
#include "TAssinaturaCms.h"

#include "Errors.h"
#include "TCredencial.h"

#include <QIODevice>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

// The first error's own text when it has one (a token's answer, put
// there by whoever signs for the key), else OpenSSL's reason.
QString UltimoErro()
{
    const char* dados = nullptr;
    int sinais = 0;
    // Only the earliest queued error is taken, with its data and flags; the whole queue is then
    // emptied so older errors cannot show up in a later message.
    const unsigned long erro = ERR_get_error_all(nullptr, nullptr, nullptr, &dados, &sinais);
    ERR_clear_error();
    // ERR_TXT_STRING marks the data as text; binary data or an empty string falls back to the
    // library's reason.
    if (dados && (sinais & ERR_TXT_STRING) && *dados)
        return QString::fromUtf8(dados);
    const char* motivo = ERR_reason_error_string(erro);
    return motivo ? QString::fromLatin1(motivo) : QString();
}

// Always throws. It is called right after the failed OpenSSL call, while the queue still holds
// that call's error.
[[noreturn]] void FalharAssinatura()
{
    const QString motivo = UltimoErro();
    throw Exception(motivo.isEmpty() ? QStringLiteral("Não foi possível assinar com este certificado.")
                                     : QStringLiteral("Não foi possível assinar com este certificado: %1.").arg(motivo));
}

// A source that OpenSSL reads the signed bytes from.
class TFonte {
public:
    TFonte()
    {
        // One BIO_METHOD is built on the first construction and shared by every source afterwards;
        // the initialisation of a static local is thread-safe. Being marked source/sink puts it at
        // the end of a BIO chain.
        static BIO_METHOD* const metodo = [] {
            BIO_METHOD* novo = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "partes");
            BIO_meth_set_read(novo, &TFonte::LerBio);
            BIO_meth_set_ctrl(novo, &TFonte::Controlar);
            return novo;
        }();
        bio_ = BIO_new(metodo);
        if (!bio_)
            throw std::bad_alloc();
        // The BIO points back to this object, so a TFonte must outlive every use of its Bio().
        // Copying is deleted, which also keeps bio_ from being freed twice.
        BIO_set_data(bio_, this);
        // Without init set, OpenSSL refuses to read from the BIO.
        BIO_set_init(bio_, 1);
    }
    virtual ~TFonte() { BIO_free(bio_); }
    TFonte(const TFonte&) = delete;
    TFonte& operator=(const TFonte&) = delete;

    BIO* Bio() const { return bio_; }

protected:
    // Up to `tamanho` bytes: how many were given, 0 at the end, -1 on a failure.
    virtual int Ler(char* destino, int tamanho) = 0;

private:
    static int LerBio(BIO* bio, char* destino, int tamanho)
    {
        // A zero or negative request answers 0 without touching the source; any other request goes
        // to the subclass found through the BIO's data.
        return tamanho <= 0 ? 0 : static_cast<TFonte*>(BIO_get_data(bio))->Ler(destino, tamanho);
    }

    // Only a flush reports success; every other control, EOF and pending queries included, answers
    // 0.
    static long Controlar(BIO*, int comando, long, void*) { return comando == BIO_CTRL_FLUSH ? 1 : 0; }

    BIO* bio_;
};

// The pieces, read in place: hashing a large PDF copies none of it.
class TLeituraEmPartes : public TFonte {
public:
    explicit TLeituraEmPartes(TPartes partes) : partes_(partes) {}

protected:
    int Ler(char* destino, int tamanho) override
    {
        // Finished pieces, empty ones included, are skipped before reading, so 0 comes back only
        // after the last piece. Example: pieces of 3, 0 and 2 bytes read with requests of 4 give
        // 3, then 2, then 0.
        while (parte_ < partes_.size() && posicao_ == partes_[parte_].size()) {
            ++parte_;
            posicao_ = 0;
        }
        if (parte_ == partes_.size())
            return 0;
        const QByteArrayView parte = partes_[parte_];
        // A read never crosses a piece boundary: it gives at most what is left of the current
        // piece.
        const qsizetype lidos = std::min<qsizetype>(tamanho, parte.size() - posicao_);
        std::memcpy(destino, parte.data() + posicao_, static_cast<size_t>(lidos));
        posicao_ += lidos;
        return static_cast<int>(lidos);
    }

private:
    // Only the views are held; the bytes they point to must stay alive for as long as OpenSSL
    // reads.
    std::vector<QByteArrayView> partes_;
    size_t parte_ = 0;
    qsizetype posicao_ = 0;
};

// Pieces of a file, read from the disk as OpenSSL asks for them: only the
// device's buffer is in memory.
class TLeituraDeArquivo : public TFonte {
public:
    TLeituraDeArquivo(QIODevice& arquivo, std::initializer_list<TTrecho> trechos)
        : arquivo_(arquivo), trechos_(trechos)
    {
    }

protected:
    int Ler(char* destino, int tamanho) override
    {
        // Ranges of length 0 are skipped here just as finished ones are.
        while (trecho_ < trechos_.size() && lidos_ == trechos_[trecho_].tamanho) {
            ++trecho_;
            lidos_ = 0;
        }
        if (trecho_ == trechos_.size())
            return 0;
        const TTrecho& trecho = trechos_[trecho_];
        // The device is positioned only at the start of each range, and its own position carries
        // the rest of that range; a failed seek answers -1 to OpenSSL.
        if (lidos_ == 0 && !arquivo_.seek(trecho.inicio))
            return -1;
        // The device's answer is passed on as it is: -1 leaves lidos_ unchanged, and a 0 before
        // the range is complete ends the input for OpenSSL.
        const qint64 lidos = arquivo_.read(destino, std::min<qint64>(tamanho, trecho.tamanho - lidos_));
        if (lidos > 0)
            lidos_ += lidos;
        return static_cast<int>(lidos);
    }

private:
    QIODevice& arquivo_;
    std::vector<TTrecho> trechos_;
    size_t trecho_ = 0;
    qint64 lidos_ = 0;
};

// A DER length.
void AcrescentarTamanho(QByteArray& der, qsizetype tamanho)
{
    // Below 0x80 the short form, one byte; otherwise 0x80 plus the count of length bytes, then the
    // length big-endian. Example: 300 = 0x12C gives 82 01 2C; 127 gives 7F.
    if (tamanho < 0x80) {
        der += static_cast<char>(tamanho);
        return;
    }
    QByteArray bytes;
    for (; tamanho > 0; tamanho >>= 8)
        bytes.prepend(static_cast<char>(tamanho & 0xff));
    der += static_cast<char>(0x80 | bytes.size());
    der += bytes;
}

// The signed attributes as the signature covers them: a DER SET OF, its
// members in the order of their encodings.
QByteArray AtributosAssinados(CMS_SignerInfo* signatario)
{
    // Each attribute is encoded on its own, so the set can be rebuilt from whatever is left after
    // the signing time is deleted.
    std::vector<QByteArray> membros;
    for (int i = 0; i < CMS_signed_get_attr_count(signatario); ++i) {
        unsigned char* der = nullptr;
        const int tamanho = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(signatario, i), &der);
        if (tamanho <= 0)
            FalharAssinatura();
        membros.emplace_back(reinterpret_cast<const char*>(der), tamanho);
        OPENSSL_free(der);
    }
    // DER orders a SET OF by its members' encodings, compared byte by byte, a shorter common
    // prefix first; the digest must cover exactly this order.
    std::sort(membros.begin(), membros.end(), [](const QByteArray& a, const QByteArray& b) {
        const int comum = static_cast<int>(std::min(a.size(), b.size()));
        const int ordem = memcmp(a.constData(), b.constData(), static_cast<size_t>(comum));
        return ordem != 0 ? ordem < 0 : a.size() < b.size();
    });
    QByteArray conteudo;
    for (const QByteArray& membro : membros)
        conteudo += membro;
    // 0x31 is the universal SET tag with the constructed bit, the form RFC 5652 signs, rather than
    // the [0] IMPLICIT tag the attributes carry inside SignerInfo.
    QByteArray conjunto(1, '\x31');
    AcrescentarTamanho(conjunto, conteudo.size());
    return conjunto + conteudo;
}

// OpenSSL 3.0 always adds a signing time to the signed attributes: the
// signature is made again without it.
void AssinarSemHora(CMS_SignerInfo* signatario, EVP_PKEY* chave)
{
    // Deleted before re-encoding. The message-digest attribute written by CMS_final already holds
    // the content's hash, so only the attributes need signing again.
    const int posicao = CMS_signed_get_attr_by_NID(signatario, NID_pkcs9_signingTime, -1);
    if (posicao >= 0)
        X509_ATTRIBUTE_free(CMS_signed_delete_attr(signatario, posicao));
    const QByteArray atributos = AtributosAssinados(signatario);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The first call, with a null buffer, gives the largest size; the second writes the signature
    // and sets tamanho to its real length, which can be shorter.
    size_t tamanho = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(atributos.constData());
    if (!contexto || EVP_DigestSignInit(contexto.get(), nullptr, EVP_sha256(), nullptr, chave) != 1
        || EVP_DigestSign(contexto.get(), nullptr, &tamanho, bytes, static_cast<size_t>(atributos.size())) != 1)
        FalharAssinatura();
    std::vector<unsigned char> assinatura(tamanho);
    // The new value replaces the signature CMS_final wrote into the SignerInfo.
    if (EVP_DigestSign(contexto.get(), assinatura.data(), &tamanho, bytes, static_cast<size_t>(atributos.size())) != 1
        || ASN1_STRING_set(CMS_SignerInfo_get0_signature(signatario), assinatura.data(), static_cast<int>(tamanho)) != 1)
        FalharAssinatura();
}

QByteArray Der(CMS_ContentInfo* cms)
{
    // OpenSSL allocates the buffer; it is copied into a QByteArray and freed.
    unsigned char* der = nullptr;
    const int tamanho = i2d_CMS_ContentInfo(cms, &der);
    if (tamanho <= 0)
        FalharAssinatura();
    QByteArray resultado(reinterpret_cast<const char*>(der), tamanho);
    OPENSSL_free(der);
    return resultado;
}

QDateTime HoraDaAssinatura(CMS_SignerInfo* signatario)
{
    // Only the first signing-time attribute and its first value are read; no attribute, or a value
    // of another type, gives an invalid QDateTime.
    const int posicao = CMS_signed_get_attr_by_NID(signatario, NID_pkcs9_signingTime, -1);
    if (posicao < 0)
        return {};
    const ASN1_TYPE* valor = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signatario, posicao), 0);
    if (!valor || (valor->type != V_ASN1_UTCTIME && valor->type != V_ASN1_GENERALIZEDTIME))
        return {};
    // utctime is read for both time types: they share one ASN1_STRING member of the union.
    return MomentoAsn1(valor->value.utctime);
}

} // namespace

QByteArray AssinarDestacado(const TCredencial& credencial, TPartes dados, THoraDaAssinatura hora)
{
    // Checked against the current clock, not against a time the caller gives.
    const QString impedimento = credencial.Dados().Impedimento(QDateTime::currentDateTimeUtc());
    if (!impedimento.isEmpty())
        throw Exception(impedimento);
    // CMS_DETACHED leaves the content out, CMS_BINARY takes its bytes without line-ending
    // conversion, CMS_NOSMIMECAP omits the S/MIME capabilities attribute.
    constexpr unsigned int kModo = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP;
    // With no signer and CMS_PARTIAL this gives an empty SignedData to add the signer to; nothing
    // is signed until CMS_final.
    Cms cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, kModo | CMS_PARTIAL), &CMS_ContentInfo_free);
    if (!cms)
        FalharAssinatura();
    // CMS_CADES adds the ESSCertIDv2 signing-certificate attribute.
    CMS_SignerInfo* signatario =
        CMS_add1_signer(cms.get(), credencial.Certificado(), credencial.Chave(), EVP_sha256(), kModo | CMS_CADES);
    if (!signatario)
        FalharAssinatura();
    for (int i = 0; i < sk_X509_num(credencial.Cadeia()); ++i) {
        X509* outro = sk_X509_value(credencial.Cadeia(), i);
        // The signer's own certificate is skipped: CMS_add1_signer has already added it.
        if (X509_cmp(outro, credencial.Certificado()) != 0 && CMS_add1_cert(cms.get(), outro) != 1)
            FalharAssinatura();
    }
    // The reader has to live through CMS_final, which pulls every byte through its BIO.
    const TLeituraEmPartes entrada(dados);
    if (CMS_final(cms.get(), entrada.Bio(), nullptr, kModo) != 1)
        FalharAssinatura();
    // Run after CMS_final, which has set the message digest, and before encoding, so the DER
    // carries the new signature.
    if (hora == THoraDaAssinatura::NoDocumento)
        AssinarSemHora(signatario, credencial.Chave());
    return Der(cms.get());
}

namespace {

TVerificacaoCms Verificar(const QByteArray& assinatura, const TFonte& conteudo)
{
    TVerificacaoCms resultado;
    const auto* cursor = reinterpret_cast<const unsigned char*>(assinatura.constData());
    Cms cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(assinatura.size())), &CMS_ContentInfo_free);
    STACK_OF(CMS_SignerInfo)* signatarios = cms ? CMS_get0_SignerInfos(cms.get()) : nullptr;
    // Exactly one signer is required: zero, several, or DER that does not decode is reported as
    // unreadable.
    if (!signatarios || sk_CMS_SignerInfo_num(signatarios) != 1) {
        ERR_clear_error();
        resultado.problema = QStringLiteral("A assinatura não pôde ser lida.");
        return resultado;
    }
    CMS_SignerInfo* signatario = sk_CMS_SignerInfo_value(signatarios, 0);
    resultado.quando = HoraDaAssinatura(signatario);

    // The chain is not checked: only the bytes against the certificate the
    // signature carries.
    resultado.intacta = CMS_verify(cms.get(), nullptr, nullptr, conteudo.Bio(), nullptr,
                                   CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    if (!resultado.intacta)
        resultado.problema = QStringLiteral("O conteúdo não confere com a assinatura: foi alterado depois de assinado.");
    // A failed verification leaves errors queued; clearing them keeps later calls from reporting
    // them.
    ERR_clear_error();

    // The verification found the signer's certificate among those the
    // signature carries.
    X509* certificado = nullptr;
    // Only the signer's certificate is asked for; CMS_verify has matched it among the certificates
    // carried.
    CMS_SignerInfo_get0_algs(signatario, nullptr, &certificado, nullptr, nullptr);
    // When there is no certificate this message replaces any earlier problema.
    if (certificado)
        resultado.signatario = TDadosCertificado::De(certificado);
    else
        resultado.problema = QStringLiteral("A assinatura não traz o certificado de quem assinou.");
    return resultado;
}

} // namespace

TVerificacaoCms VerificarDestacado(const QByteArray& assinatura, TPartes dados)
{
    // The temporary reader lives until Verificar returns, which covers all of OpenSSL's reads.
    return Verificar(assinatura, TLeituraEmPartes(dados));
}

TVerificacaoCms VerificarDestacado(const QByteArray& assinatura, QIODevice& arquivo,
                                   std::initializer_list<TTrecho> trechos)
{
    return Verificar(assinatura, TLeituraDeArquivo(arquivo, trechos));
}
