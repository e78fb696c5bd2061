/*
 * Gives each signing test a temporary folder of its own, plus helpers that issue A1 files from the
 * shared test authority, open them as credentials, capture the message of a failed open, and check
 * a detached signature with openssl. Every file goes into pasta_, which is removed when the test
 * ends.
 */
#pragma once

#include "assinatura/AcDeTeste.h"

#include "Errors.h"
#include "TCredencial.h"
#include "TSenha.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// One authority for every test: its three RSA keys take a while to make.
inline const AcDeTeste& Ac()
{
    // A function-local static is built once, on first use, so every test in the process works with
    // the same root and intermediate.
    static const AcDeTeste ac;
    return ac;
}

class AssinaturaFixture : public ::testing::Test {
protected:
    QString Caminho(const char* nome) const { return pasta_.filePath(QString::fromUtf8(nome)); }

    QString A1(const AcDeTeste::Emissao& emissao = {}, const QByteArray& senha = "segredo")
    {
        // The file name never changes, so a second call in the same test overwrites the first
        // file.
        const QString arquivo = Caminho("empresa.pfx");
        Ac().EmitirA1(arquivo, emissao, senha);
        return arquivo;
    }

    static std::unique_ptr<TCredencial> Abrir(const QString& arquivo, const char* senha = "segredo")
    {
        QString texto = QString::fromUtf8(senha);
        const TSenha guardada(texto);
        return TCredencial::DoArquivoA1(arquivo, guardada);
    }

    static QString ErroAoAbrir(const QString& arquivo, const char* senha = "segredo")
    {
        // Returns the Exception message, or the marker "(aberto)" when the file opened, so a test
        // compares a single string. Exceptions of any other type pass on up.
        try {
            Abrir(arquivo, senha);
        } catch (const Exception& erro) {
            return erro.Message();
        }
        return QStringLiteral("(aberto)");
    }

    QString Gravar(const char* nome, const QByteArray& conteudo) const
    {
        QFile file(Caminho(nome));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(conteudo);
        // The full path inside pasta_ is returned.
        return file.fileName();
    }

    // `openssl cms -verify` with the test root trusted, as an entity would
    // check the file it received.
    int VerificarComOpenssl(const QString& arquivo, const QString& assinatura) const
    {
        const QString raiz = Caminho("raiz.pem");
        // The root is written again on every call, so this works without any earlier setup in the
        // test.
        Ac().GravarRaiz(raiz);
        QProcess openssl;
        // -binary checks the content byte for byte, with no line-ending conversion. -purpose any
        // skips the purpose check on the holder's certificate. The output is thrown away, so only
        // the exit code counts, with 0 meaning verified.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-inform"),
                       QStringLiteral("DER"), QStringLiteral("-content"), arquivo, QStringLiteral("-in"), assinatura,
                       QStringLiteral("-CAfile"), raiz, QStringLiteral("-purpose"), QStringLiteral("any"),
                       QStringLiteral("-out"), QStringLiteral("/dev/null")});
        // A timeout fails the test, but the exit code is still returned.
        EXPECT_TRUE(openssl.waitForFinished(30'000));
        return openssl.exitCode();
    }

    QTemporaryDir pasta_;
};
