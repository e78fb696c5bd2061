/*
 * Reads from an X.509 certificate what a signer shows and checks before signing: holder, issuer,
 * validity and key usage, and from the subject alternative name's other names the company's CNPJ
 * and the responsible person's name and CPF. De fills a TDadosCertificado in one pass; Impedimento
 * later tests the result against a time. Text goes through OpenSSL's UTF-8 conversion and is
 * trimmed, and a field that cannot be read stays empty or invalid.
 */
#include "TDadosCertificado.h"

#include "FormatarCpfCnpj.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QRegularExpression>

#include <memory>

namespace {

// Other names of ICP-Brasil certificates (DOC-ICP-04).
constexpr const char* kOidResponsavel = "2.16.76.1.3.2";
constexpr const char* kOidCnpj = "2.16.76.1.3.3";
constexpr const char* kOidDadosResponsavel = "2.16.76.1.3.4";

QString TextoAsn1(const ASN1_STRING* texto)
{
    unsigned char* utf8 = nullptr;
    // A null string or a failed conversion gives an empty QString.
    const int tamanho = texto ? ASN1_STRING_to_UTF8(&utf8, texto) : -1;
    if (tamanho < 0)
        return {};
    QString resultado = QString::fromUtf8(reinterpret_cast<const char*>(utf8), tamanho).trimmed();
    OPENSSL_free(utf8);
    return resultado;
}

// The value of an other name, which issuers write as an octet string or
// as one of the text types.
QString ValorDoOutroNome(const ASN1_TYPE* valor)
{
    if (!valor)
        return {};
    switch (valor->type) {
    case V_ASN1_OCTET_STRING: {
        // Digits and letters in ASCII, as the issuers write them.
        const ASN1_STRING* octetos = valor->value.octet_string;
        // Read as Latin-1 with the string's own length, so a missing terminator does not matter.
        return QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(octetos)),
                                   ASN1_STRING_length(octetos)).trimmed();
    }
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING:
        return TextoAsn1(valor->value.asn1_string);
    default:
        return {};
    }
}

QString Entrada(const X509_NAME* nome, int nid)
{
    // Only the first entry with that NID is read.
    const int posicao = X509_NAME_get_index_by_NID(nome, nid, -1);
    if (posicao < 0)
        return {};
    return TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, posicao)));
}

void LerOutrosNomes(X509* certificado, TDadosCertificado& dados)
{
    using Nomes = std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)>;
    // With no subject alternative name, the CNPJ, responsible person and CPF all stay empty.
    const Nomes nomes(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificado, NID_subject_alt_name, nullptr, nullptr)),
                      &GENERAL_NAMES_free);
    if (!nomes)
        return;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes.get()); ++i) {
        const GENERAL_NAME* nome = sk_GENERAL_NAME_value(nomes.get(), i);
        if (nome->type != GEN_OTHERNAME)
            continue;
        // Numeric dotted form (no_name 1), so the comparisons below are against the OID's digits,
        // never a short name.
        char oid[64];
        if (OBJ_obj2txt(oid, sizeof oid, nome->d.otherName->type_id, 1) <= 0)
            continue;
        const QString valor = ValorDoOutroNome(nome->d.otherName->value);
        if (qstrcmp(oid, kOidCnpj) == 0) {
            // left(14) keeps at most the first 14 characters of what SomenteDigitos gives.
            dados.cnpj = SomenteDigitos(valor).left(14);
        } else if (qstrcmp(oid, kOidResponsavel) == 0) {
            dados.responsavel = valor;
        } else if (qstrcmp(oid, kOidDadosResponsavel) == 0) {
            // Birth date (8 digits), then the CPF (11), then other numbers.
            const QString cpf = valor.mid(8, 11);
            // The CPF is kept only when it has 11 characters, SomenteDigitos leaves it unchanged
            // and it is not all zeros; otherwise cpfResponsavel stays empty.
            if (cpf.size() == 11 && SomenteDigitos(cpf) == cpf && cpf != QString(11, QLatin1Char('0')))
                dados.cpfResponsavel = cpf;
        }
    }
}

} // namespace

TDadosCertificado TDadosCertificado::De(x509_st* certificado)
{
    TDadosCertificado dados;
    // Removes a trailing colon with 11 or 14 digits: "EMPRESA X:12345678000195" becomes "EMPRESA
    // X". A colon elsewhere, or another digit count, is left as it is.
    static const QRegularExpression documentoNoFim(QStringLiteral(":\\d{11}(\\d{3})?$"));
    dados.titular = Entrada(X509_get_subject_name(certificado), NID_commonName).remove(documentoNoFim);
    const X509_NAME* emissor = X509_get_issuer_name(certificado);
    dados.emissor = Entrada(emissor, NID_commonName);
    // Falls back to the organization when the issuer has no common name.
    if (dados.emissor.isEmpty())
        dados.emissor = Entrada(emissor, NID_organizationName);
    dados.validoDe = MomentoAsn1(X509_get0_notBefore(certificado));
    dados.validoAte = MomentoAsn1(X509_get0_notAfter(certificado));
    // X509_get_key_usage answers every bit set when the certificate states
    // no usage; it also checks the extension's encoding.
    const uint32_t uso = X509_get_key_usage(certificado);
    // Either bit is enough.
    dados.paraAssinatura = (uso & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
    LerOutrosNomes(certificado, dados);
    return dados;
}

QString TDadosCertificado::Impedimento(const QDateTime& quando) const
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The checks run in this order and only the first that fails is reported: unreadable dates,
    // not yet valid, expired, then usage.
    if (!validoDe.isValid() || !validoAte.isValid())
        return QStringLiteral("O certificado não tem um prazo de validade legível.");
    // Both bounds are inclusive: a time equal to validoDe or validoAte passes. Dates are shown in
    // local time.
    if (quando < validoDe)
        return QStringLiteral("O certificado só vale a partir de %1.").arg(validoDe.toLocalTime().toString(formato));
    if (quando > validoAte)
        return QStringLiteral("O certificado venceu em %1.").arg(validoAte.toLocalTime().toString(formato));
    if (!paraAssinatura)
        return QStringLiteral("O certificado não serve para assinar documentos: o uso da sua chave não o permite.");
    return {};
}

QDateTime MomentoAsn1(const asn1_string_st* tempo)
{
    // Zero-initialised, so fields ASN1_TIME_to_tm does not set stay zero.
    tm partes{};
    if (!tempo || ASN1_TIME_to_tm(tempo, &partes) != 1)
        return {};
    // tm_year counts from 1900 and tm_mon from 0 (0 is January); ASN1_TIME_to_tm gives UTC, so the
    // result is marked UTC.
    return QDateTime(QDate(partes.tm_year + 1900, partes.tm_mon + 1, partes.tm_mday),
                     QTime(partes.tm_hour, partes.tm_min, partes.tm_sec), Qt::UTC);
}
