#pragma once

#include <QDateTime>
#include <QString>

struct asn1_string_st;
struct x509_st;

// What a signer reads of a certificate before using it. ICP-Brasil
// certificates of a company carry its CNPJ and the responsible person's
// data as other names of the subject alternative name.
struct TDadosCertificado {
    // The holder: the subject's common name without the ":CNPJ" or ":CPF"
    // that ICP-Brasil appends to it.
    QString titular;
    // 14 digits; empty when the certificate names no company.
    QString cnpj;
    QString responsavel;
    // 11 digits; empty when the certificate names no responsible person.
    QString cpfResponsavel;
    QString emissor;
    QDateTime validoDe;
    QDateTime validoAte;
    // Its key usage lets it sign documents (or it states no usage at all).
    bool paraAssinatura = false;

    static TDadosCertificado De(x509_st* certificado);

    // "O certificado venceu em dd/mm/aaaa." and the like; empty when the
    // certificate can sign a document at `quando`.
    QString Impedimento(const QDateTime& quando) const;
};

// A certificate's or a signature's time, in UTC; invalid when unreadable.
QDateTime MomentoAsn1(const asn1_string_st* tempo);
