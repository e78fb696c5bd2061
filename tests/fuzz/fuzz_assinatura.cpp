// Fuzz target for what the signing reads from outside: a signed PDF and a
// detached signature being checked, a PDF being signed, an A1 file and a
// certificate. The first byte picks the reader; any bytes end in a result
// or the reader's own message, never a crash, a hang or an allocation the
// bytes do not pay for. A PDF the signer accepts must come out with a
// signature that checks.

#include "AssinaturaPdf.h"
#include "Errors.h"
#include "TAssinaturaCms.h"
#include "TCredencial.h"
#include "TDadosCertificado.h"
#include "TSenha.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

// An A1 file of a throw-away certificate, made once: a small key keeps
// the signatures of accepted PDFs quick.
struct Ambiente {
    Ambiente()
    {
        static int argc = 1;
        static char nome[] = "fuzz_assinatura";
        static char* argv[] = {nome, nullptr};
        app = new QCoreApplication(argc, argv);
        EVP_PKEY* chave = EVP_RSA_gen(1024);
        X509* certificado = X509_new();
        X509_set_version(certificado, X509_VERSION_3);
        X509_gmtime_adj(X509_getm_notBefore(certificado), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificado), 3600L * 24 * 365);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(certificado), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>("FUZZ:11222333000181"), -1, -1, 0);
        X509_set_issuer_name(certificado, X509_get_subject_name(certificado));
        X509_set_pubkey(certificado, chave);
        X509_sign(certificado, chave, EVP_sha256());
        PKCS12* p12 = PKCS12_create("x", nullptr, chave, certificado, nullptr, 0, 0, 0, 0, 0);
        unsigned char* der = nullptr;
        const int tamanho = i2d_PKCS12(p12, &der);
        a1 = pasta.filePath(QStringLiteral("a1.pfx"));
        QFile arquivo(a1);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(reinterpret_cast<const char*>(der), tamanho) != tamanho)
            __builtin_trap();
        arquivo.close();
        OPENSSL_free(der);
        PKCS12_free(p12);
        X509_free(certificado);
        EVP_PKEY_free(chave);
        QString senha = QStringLiteral("x");
        credencial = TCredencial::DoArquivoA1(a1, TSenha(senha));
        entrada = pasta.filePath(QStringLiteral("entrada.pfx"));
    }
    QCoreApplication* app;
    QTemporaryDir pasta;
    QString a1;
    QString entrada;
    std::unique_ptr<TCredencial> credencial;
};

Ambiente& ObterAmbiente()
{
    static Ambiente* ambiente = new Ambiente;
    return *ambiente;
}

void AssinarPdfRecebido(const QByteArray& pdf)
{
    QByteArray assinado;
    try {
        assinado = AssinarPdf(pdf, *ObterAmbiente().credencial, QDateTime::currentDateTimeUtc(), std::nullopt);
    } catch (const Exception&) {
        return;
    }
    if (!assinado.startsWith(pdf) || !VerificarPdf(assinado).intacta)
        __builtin_trap();
}

void LerA1(const QByteArray& conteudo)
{
    Ambiente& ambiente = ObterAmbiente();
    QFile arquivo(ambiente.entrada);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(conteudo) != conteudo.size())
        __builtin_trap();
    arquivo.close();
    try {
        QString senha = QStringLiteral("x");
        TCredencial::DoArquivoA1(ambiente.entrada, TSenha(senha));
    } catch (const Exception&) {
    }
}

void LerCertificado(const QByteArray& der)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    X509* certificado = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    if (certificado) {
        const TDadosCertificado dados = TDadosCertificado::De(certificado);
        if (dados.cnpj.size() > 14 || dados.cpfResponsavel.size() > 11)
            __builtin_trap();
        X509_free(certificado);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    ObterAmbiente();
    if (tamanho == 0)
        return 0;
    const QByteArray resto(reinterpret_cast<const char*>(dados) + 1, static_cast<qsizetype>(tamanho - 1));
    switch (dados[0] % 5) {
    case 0:
        VerificarPdf(resto);
        break;
    case 1:
        VerificarDestacado(resto, {"conteúdo assinado"});
        break;
    case 2:
        AssinarPdfRecebido(resto);
        break;
    case 3:
        LerA1(resto);
        break;
    default:
        LerCertificado(resto);
        break;
    }
    return 0;
}
