/*
 * Lists the holders' certificates in every token that p11-kit's PKCS#11 modules show, without
 * logging in. CertificadosNosTokens loads and initializes the modules and hands each slot with a
 * token present to LerCertificados. It finalizes the modules before returning, so the results
 * carry only copied bytes and text, no handles. LerCertificados opens a read-only session and
 * reads each certificate object through Atributo. It then parses the DER with OpenSSL and
 * separates the authorities from the holders.
 */
#include "TTokens.h"

#include <p11-kit/p11-kit.h>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// What a token may hand us is bounded: a certificate is a few kilobytes,
// and a token holds a handful.
constexpr CK_ULONG kMaiorCertificado = 64 * 1024;
constexpr CK_ULONG kMaisCertificadosPorToken = 256;

// Token labels are fixed-width fields padded with blanks and not zero-terminated. Trimming drops
// the padding, and the session code later finds the token by a label trimmed the same way.
QString TextoFixo(const CK_UTF8CHAR* texto, size_t tamanho)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(texto), static_cast<qsizetype>(tamanho)).trimmed();
}

// This takes two calls: the first, with no buffer, asks only for the length. A failure, an
// unavailable value or a length over kMaiorCertificado gives an empty array, and that bound holds
// for every attribute read, IDs and labels included.
QByteArray Atributo(CK_FUNCTION_LIST* modulo, CK_SESSION_HANDLE sessao, CK_OBJECT_HANDLE objeto, CK_ATTRIBUTE_TYPE tipo)
{
    CK_ATTRIBUTE atributo{tipo, nullptr, 0};
    if (modulo->C_GetAttributeValue(sessao, objeto, &atributo, 1) != CKR_OK || atributo.ulValueLen == CK_UNAVAILABLE_INFORMATION
        || atributo.ulValueLen > kMaiorCertificado)
        return {};
    QByteArray valor(static_cast<qsizetype>(atributo.ulValueLen), '\0');
    atributo.pValue = valor.data();
    return modulo->C_GetAttributeValue(sessao, objeto, &atributo, 1) == CKR_OK ? valor : QByteArray();
}

void LerCertificados(CK_FUNCTION_LIST* modulo, CK_SLOT_ID slot, std::vector<TCertificadoNoToken>& certificados)
{
    CK_TOKEN_INFO info{};
    CK_SESSION_HANDLE sessao = 0;
    if (modulo->C_GetTokenInfo(slot, &info) != CKR_OK
        || modulo->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &sessao) != CKR_OK)
        return;
    CK_OBJECT_CLASS classe = CKO_CERTIFICATE;
    CK_ATTRIBUTE modelo{CKA_CLASS, &classe, sizeof classe};
    // A single search call is made, with room for kMaisCertificadosPorToken handles, so
    // certificates beyond that count are not read.
    std::vector<CK_OBJECT_HANDLE> objetos(kMaisCertificadosPorToken);
    CK_ULONG achados = 0;
    if (modulo->C_FindObjectsInit(sessao, &modelo, 1) == CKR_OK) {
        modulo->C_FindObjects(sessao, objetos.data(), kMaisCertificadosPorToken, &achados);
        modulo->C_FindObjectsFinal(sessao);
    }
    std::vector<TCertificadoNoToken> titulares;
    std::vector<QByteArray> autoridades;
    for (CK_ULONG i = 0; i < achados; ++i) {
        TCertificadoNoToken certificado;
        certificado.der = Atributo(modulo, sessao, objetos[i], CKA_VALUE);
        const auto* cursor = reinterpret_cast<const unsigned char*>(certificado.der.constData());
        const std::unique_ptr<X509, decltype(&X509_free)> x509(
            d2i_X509(nullptr, &cursor, static_cast<long>(certificado.der.size())), &X509_free);
        // An empty value from Atributo fails to parse as well, so unreadable objects are skipped.
        if (!x509)
            continue;
        // Authorities do not sign: they go with the holders' signatures.
        if (X509_check_ca(x509.get()) != 0) {
            autoridades.push_back(certificado.der);
            continue;
        }
        certificado.token = TextoFixo(info.label, sizeof info.label);
        certificado.id = Atributo(modulo, sessao, objetos[i], CKA_ID);
        certificado.rotulo = QString::fromUtf8(Atributo(modulo, sessao, objetos[i], CKA_LABEL));
        certificado.dados = TDadosCertificado::De(x509.get());
        titulares.push_back(std::move(certificado));
    }
    modulo->C_CloseSession(sessao);
    // Chains are given only after every object has been seen, so a holder found before its
    // authority still gets it. Each holder receives all of the token's authorities, in the order
    // found.
    for (TCertificadoNoToken& titular : titulares) {
        titular.cadeia = autoridades;
        certificados.push_back(std::move(titular));
    }
}

} // namespace

std::vector<TCertificadoNoToken> CertificadosNosTokens()
{
    std::vector<TCertificadoNoToken> certificados;
    CK_FUNCTION_LIST** modulos = p11_kit_modules_load_and_initialize(0);
    if (!modulos)
        return certificados;
    for (CK_FUNCTION_LIST** modulo = modulos; *modulo; ++modulo) {
        CK_ULONG quantos = 0;
        if ((*modulo)->C_GetSlotList(CK_TRUE, nullptr, &quantos) != CKR_OK || quantos == 0)
            continue;
        std::vector<CK_SLOT_ID> encaixes(quantos);
        if ((*modulo)->C_GetSlotList(CK_TRUE, encaixes.data(), &quantos) != CKR_OK)
            continue;
        // The second call may report a count different from the first, so the loop is also bounded
        // by the vector.
        for (CK_ULONG i = 0; i < quantos && i < encaixes.size(); ++i)
            LerCertificados(*modulo, encaixes[i], certificados);
    }
    p11_kit_modules_finalize_and_release(modulos);
    return certificados;
}
