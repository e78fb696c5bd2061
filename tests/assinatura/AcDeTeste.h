#pragma once

#include <QString>

#include <memory>

struct x509_st;

// A certification authority made by the tests: a root, an intermediate that
// issues the holders' certificates, and A1 files (PKCS#12) of them, as an
// ICP-Brasil authority issues a company's certificate.
class AcDeTeste {
public:
    struct Emissao {
        QString titular = QStringLiteral("EMPRESA DE TESTE LTDA:11222333000181");
        QString cnpj = QStringLiteral("11222333000181");
        QString responsavel = QStringLiteral("FULANO DE TAL");
        // Birth date, CPF, NIS, RG and its issuer, as the certificate holds them.
        QString dadosResponsavel = QStringLiteral("0101198012345678909000000000000000000000001234567SSPSP");
        // Validity in days from now.
        int desde = -1;
        int ate = 365;
        QString usoDaChave = QStringLiteral("critical,digitalSignature,nonRepudiation,keyEncipherment");
        bool comChave = true;
    };

    AcDeTeste();
    ~AcDeTeste();

    // Writes an A1 file with the holder's key, certificate and the chain.
    void EmitirA1(const QString& arquivo, const Emissao& emissao, const QByteArray& senha) const;
    // The holder's key (PKCS#8, PEM) and certificate (DER), for a token.
    void EmitirParaToken(const Emissao& emissao, QByteArray& chavePem, QByteArray& certificadoDer) const;
    // The intermediate authority's certificate, DER.
    QByteArray Intermediaria() const;
    // The root, in PEM, for a verifier to trust.
    void GravarRaiz(const QString& arquivo) const;

private:
    struct Dados;
    x509_st* Titular(const Emissao& emissao) const;
    std::unique_ptr<Dados> d_;
};
