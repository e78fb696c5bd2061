/*
 * Prepares a SoftHSM2 token for the PKCS#11 tests and gives them ways to find its certificate and
 * to log in. SetUp skips when the SoftHSM2 library is absent; otherwise it runs Preparar once per
 * process. Preparar writes a softhsm2.conf, points SOFTHSM2_CONF at it, creates the token and
 * imports the key with softhsm2-util, then stores the holder's and the intermediate authority's
 * certificates through PKCS#11. DoToken picks the token's entry out of CertificadosNosTokens, and
 * Entrar opens a credential on it with whatever PIN a test passes.
 */
#pragma once

#include "assinatura/AssinaturaFixture.h"

#include "TTokens.h"

#include <p11-kit/p11-kit.h>

#include <openssl/x509.h>

#include <QDir>

#include <cstring>

// A SoftHSM token holding the test holder's key, its certificate and the
// intermediate authority, as a company's A3 token does; made once for the
// process, whose PKCS#11 modules read their settings once.
class TokenFixture : public AssinaturaFixture {
protected:
    // A fixed library path; where it is absent, SetUp skips every token test.
    static constexpr const char* kModuloSoftHsm = "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so";
    // The label the token is created with, and the one DoToken later matches.
    static inline const QString kToken = QStringLiteral("Token de Teste");
    static constexpr const char* kPin = "1234";

    void SetUp() override
    {
        if (!QFile::exists(QString::fromLatin1(kModuloSoftHsm)))
            GTEST_SKIP() << "SoftHSM2 (softhsm2) is not installed";
        // Function-local statics, so the folder and the single Preparar result outlive every test.
        // The configuration and the token store must stay in place while modules in the process
        // still read them, and a failed preparation stays failed for every later test.
        static QTemporaryDir pasta;
        static const bool pronto = Preparar(pasta.path());
        ASSERT_TRUE(pronto);
    }

    static bool Preparar(const QString& pasta)
    {
        // The token directory is created before the configuration that points at it.
        QDir().mkpath(pasta + QStringLiteral("/tokens"));
        QFile configuracao(pasta + QStringLiteral("/softhsm2.conf"));
        if (!configuracao.open(QIODevice::WriteOnly))
            return false;
        // Keeps the token's files inside the temporary folder and logs only errors.
        configuracao.write("directories.tokendir = " + pasta.toUtf8() + "/tokens\nobjectstore.backend = file\nlog.level = ERROR\n");
        configuracao.close();
        // Set before any SoftHSM use in this process, because its modules read the configuration
        // only once.
        qputenv("SOFTHSM2_CONF", configuracao.fileName().toUtf8());
        // --free puts the token in the first free slot; the SO PIN is needed here only to
        // initialise it.
        SoftHsm({QStringLiteral("--init-token"), QStringLiteral("--free"), QStringLiteral("--label"), kToken,
                 QStringLiteral("--pin"), QString::fromLatin1(kPin), QStringLiteral("--so-pin"), QStringLiteral("123456")});
        QByteArray chave;
        QByteArray certificado;
        // The certificate comes back in DER, which GuardarCertificado parses with d2i_X509; the
        // key is written to a .pem file for softhsm2-util to import.
        Ac().EmitirParaToken({}, chave, certificado);
        QFile arquivoChave(pasta + QStringLiteral("/chave.pem"));
        // A short write fails the preparation instead of importing a truncated key.
        if (!arquivoChave.open(QIODevice::WriteOnly) || arquivoChave.write(chave) != chave.size())
            return false;
        arquivoChave.close();
        // The key gets ID 01 and the label titular, the same values the holder's certificate is
        // stored with below, and the values the token test expects to see listed.
        SoftHsm({QStringLiteral("--import"), arquivoChave.fileName(), QStringLiteral("--token"), kToken,
                 QStringLiteral("--label"), QStringLiteral("titular"), QStringLiteral("--id"), QStringLiteral("01"),
                 QStringLiteral("--pin"), QString::fromLatin1(kPin)});
        // The holder's certificate shares the key's ID, 1.
        GuardarCertificado(certificado, 1, "titular");
        // The intermediate gets a different ID, so it is not taken as the holder's certificate; it
        // travels as the chain instead.
        GuardarCertificado(Ac().Intermediaria(), 2, "AC Intermediária de Teste");
        // An ASSERT inside a helper returns only from that helper, so failures raised in SoftHsm
        // and GuardarCertificado are collected here through HasFailure.
        return !::testing::Test::HasFailure();
    }

    static void SoftHsm(const QStringList& argumentos)
    {
        QProcess softhsm;
        softhsm.setProcessChannelMode(QProcess::MergedChannels);
        softhsm.start(QStringLiteral("softhsm2-util"), argumentos);
        // Waits up to 30 seconds. Output channels are merged, so the failure message carries the
        // tool's own errors.
        ASSERT_TRUE(softhsm.waitForFinished(30'000));
        ASSERT_EQ(softhsm.exitCode(), 0) << softhsm.readAll().toStdString();
    }

    // softhsm2-util imports keys only: the certificate goes in through
    // PKCS#11, as a token's own software puts it there.
    static void GuardarCertificado(QByteArray der, unsigned char id, const char* rotulo)
    {
        // Never released: the module stays loaded to the end, so that what
        // it leaks is known by its name (see the suppression below).
        CK_FUNCTION_LIST* modulo = p11_kit_module_load(kModuloSoftHsm, 0);
        ASSERT_NE(modulo, nullptr);
        ASSERT_EQ(p11_kit_module_initialize(modulo), CKR_OK);
        // Only slots that hold a token are listed, with room for 8; the first one listed is the
        // slot opened.
        CK_SLOT_ID encaixes[8];
        CK_ULONG quantos = 8;
        ASSERT_EQ(modulo->C_GetSlotList(CK_TRUE, encaixes, &quantos), CKR_OK);
        CK_SESSION_HANDLE sessao = 0;
        ASSERT_EQ(modulo->C_OpenSession(encaixes[0], CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &sessao), CKR_OK);
        QByteArray pin(kPin);
        // Creating persistent token objects needs a read-write session; the user login uses the
        // 4-character PIN.
        ASSERT_EQ(modulo->C_Login(sessao, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), 4), CKR_OK);
        CK_OBJECT_CLASS classe = CKO_CERTIFICATE;
        CK_CERTIFICATE_TYPE tipo = CKC_X_509;
        CK_BBOOL sim = CK_TRUE;
        // d2i_X509 advances the pointer it is given, so a separate cursor is passed and der stays
        // intact for CKA_VALUE.
        const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
        X509* x509 = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
        unsigned char* sujeito = nullptr;
        // When given a null pointer, i2d_X509_NAME allocates the DER buffer itself; modelo points
        // into that buffer, so it is freed only after C_CreateObject.
        const int tamanhoSujeito = i2d_X509_NAME(X509_get_subject_name(x509), &sujeito);
        X509_free(x509);
        // CKA_TOKEN true makes the object persist on the token instead of ending with the session.
        CK_ATTRIBUTE modelo[] = {{CKA_CLASS, &classe, sizeof classe},
                                 {CKA_CERTIFICATE_TYPE, &tipo, sizeof tipo},
                                 {CKA_TOKEN, &sim, sizeof sim},
                                 {CKA_ID, &id, 1},
                                 {CKA_LABEL, const_cast<char*>(rotulo), static_cast<CK_ULONG>(std::strlen(rotulo))},
                                 {CKA_SUBJECT, sujeito, static_cast<CK_ULONG>(tamanhoSujeito)},
                                 {CKA_VALUE, der.data(), static_cast<CK_ULONG>(der.size())}};
        CK_OBJECT_HANDLE objeto = 0;
        EXPECT_EQ(modulo->C_CreateObject(sessao, modelo, 7, &objeto), CKR_OK);
        OPENSSL_free(sujeito);
        modulo->C_Logout(sessao);
        modulo->C_CloseSession(sessao);
        p11_kit_module_finalize(modulo);
    }

    static TCertificadoNoToken DoToken()
    {
        // Goes through the certificates of every visible token and keeps the first one whose token
        // label is the test token's.
        for (const TCertificadoNoToken& certificado : CertificadosNosTokens()) {
            if (certificado.token == kToken)
                return certificado;
        }
        // Records the failure and returns an empty entry, so the calling test carries on and
        // reports it.
        ADD_FAILURE() << "the test token's certificate is not listed";
        return {};
    }

    static std::unique_ptr<TCredencial> Entrar(const char* pin)
    {
        // The PIN goes through a QString because TSenha takes one and empties it.
        QString texto = QString::fromLatin1(pin);
        return TCredencial::DoToken(DoToken(), TSenha(texto));
    }
};
