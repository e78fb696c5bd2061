#include "TTravaArquivo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {

using Situacao = TTravaArquivo::Situacao;

class TTravaArquivoTest : public testing::Test {
protected:
    TTravaArquivoTest() : arquivo(pasta.filePath(QStringLiteral("proposta.ovl")))
    {
        QFile bid(arquivo);
        EXPECT_TRUE(bid.open(QIODevice::WriteOnly));
    }

    QString Trava() const { return pasta.filePath(QStringLiteral(".~lock.proposta.ovl#")); }
    QByteArray ConteudoDaTrava() const
    {
        QFile trava(Trava());
        return trava.open(QIODevice::ReadOnly) ? trava.readAll() : QByteArray();
    }
    void EscreverTrava(const QByteArray& linha) const
    {
        QFile trava(Trava());
        ASSERT_TRUE(trava.open(QIODevice::WriteOnly));
        trava.write(linha);
    }

    QTemporaryDir pasta;
    const QString arquivo;
};

QString Usuario()
{
    return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
}

TEST_F(TTravaArquivoTest, ASecondHolderInTheSameProcessIsToldWhoAndSinceAndTheLockFileGoesWithTheFirst)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto primeira = std::make_unique<TTravaArquivo>(arquivo);
    ASSERT_EQ(primeira->Estado(), Situacao::Travado);
    const QString linha = QString::fromUtf8(ConteudoDaTrava());
    EXPECT_TRUE(linha.startsWith(u',' + Usuario() + u',' + QSysInfo::machineHostName() + u',')) << linha.toStdString();
    EXPECT_TRUE(linha.endsWith(QStringLiteral(",;"))) << linha.toStdString();

    // Another name of the same file reaches the same lock.
    const QString atalho = pasta.filePath(QStringLiteral("atalho.ovl"));
    ASSERT_TRUE(QFile::link(arquivo, atalho));
    for (const QString& nome : {arquivo, atalho}) {
        const TTravaArquivo segunda(nome);
        EXPECT_EQ(segunda.Estado(), Situacao::EmUso);
        const QString mensagem = segunda.MensagemEmUso();
        const QString esperada = QStringLiteral("O arquivo %1 está aberto por %2 em %3 desde %4.")
                                     .arg(nome, Usuario(), QSysInfo::machineHostName());
        // The minute may turn between taking the lock and reading it.
        const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
        EXPECT_TRUE(mensagem == esperada.arg(antes.toString(formato))
                    || mensagem == esperada.arg(QDateTime::currentDateTime().toString(formato)))
            << mensagem.toStdString();
        EXPECT_TRUE(primeira->DoArquivo(nome));
    }
    EXPECT_TRUE(QFileInfo::exists(Trava())) << "one that was refused takes nothing away";

    primeira.reset();
    EXPECT_FALSE(QFileInfo::exists(Trava()));
    const TTravaArquivo depois(arquivo);
    EXPECT_EQ(depois.Estado(), Situacao::Travado);
}

// What a program that died while holding the file leaves: the lock file,
// with or without its line, and nobody holding the system's lock.
TEST_F(TTravaArquivoTest, ALockFileNobodyHoldsIsTakenOver)
{
    for (const QByteArray& deixada : {QByteArray(",fulano,outra-maquina,01.02.2026 08:00,;"), QByteArray()}) {
        SCOPED_TRACE(deixada.toStdString());
        EscreverTrava(deixada);
        {
            const TTravaArquivo trava(arquivo);
            EXPECT_EQ(trava.Estado(), Situacao::Travado);
            EXPECT_TRUE(QString::fromUtf8(ConteudoDaTrava()).startsWith(u',' + Usuario() + u','));
        }
        EXPECT_FALSE(QFileInfo::exists(Trava()));
    }
}

// Planted at the lock file's name, a link to a file of the user's: the
// line never goes into that file. A hard link makes way for a lock file of
// our own; a symbolic one, which nothing can be held by, is left alone.
TEST_F(TTravaArquivoTest, ALinkAtTheLockFilesNameIsNeverWrittenThrough)
{
    const struct {
        bool simbolico;
        Situacao situacao;
    } casos[] = {{false, Situacao::Travado}, {true, Situacao::SemTrava}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.simbolico ? "symbolic" : "hard");
        const QString outro = pasta.filePath(QStringLiteral("planilha.csv"));
        {
            QFile arquivoDoUsuario(outro);
            ASSERT_TRUE(arquivoDoUsuario.open(QIODevice::WriteOnly));
            arquivoDoUsuario.write("do usuário");
        }
        if (caso.simbolico)
            ASSERT_TRUE(QFile::link(outro, Trava()));
        else
            ASSERT_EQ(link(QFile::encodeName(outro).constData(), QFile::encodeName(Trava()).constData()), 0);
        {
            const TTravaArquivo trava(arquivo);
            EXPECT_EQ(trava.Estado(), caso.situacao);
            QFile arquivoDoUsuario(outro);
            ASSERT_TRUE(arquivoDoUsuario.open(QIODevice::ReadOnly));
            EXPECT_EQ(arquivoDoUsuario.readAll(), QByteArray("do usuário"));
            if (caso.situacao == Situacao::Travado) {
                EXPECT_TRUE(QString::fromUtf8(ConteudoDaTrava()).startsWith(u',' + Usuario() + u','));
            }
        }
        QFile::remove(Trava());
        QFile::remove(outro);
    }
}

// Another program holds the lock file with the system's lock and writes no
// line in it; once it is killed, the file is free.
TEST_F(TTravaArquivoTest, AnotherProcessHoldingTheLockKeepsTheFileUntilItDies)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "flock (util-linux) is not installed";
    QProcess outro;
    outro.start(flock, {QStringLiteral("--close"), Trava(), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo travado; read fim")});
    ASSERT_TRUE(outro.waitForReadyRead(10'000));
    const QString desde = QFileInfo(Trava()).lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    {
        const TTravaArquivo trava(arquivo);
        EXPECT_EQ(trava.Estado(), Situacao::EmUso);
        EXPECT_EQ(trava.MensagemEmUso(),
                  QStringLiteral("O arquivo %1 está aberto por outro programa desde %2.").arg(arquivo, desde));
    }
    outro.kill();
    outro.waitForFinished(10'000);
    outro.closeWriteChannel();
    EXPECT_TRUE(QFileInfo::exists(Trava()));
    const TTravaArquivo trava(arquivo);
    EXPECT_EQ(trava.Estado(), Situacao::Travado);
}

// A folder that takes no lock file (here a folder already bears its name)
// leaves the file free to open: nobody can be kept out there.
TEST_F(TTravaArquivoTest, WhereNoLockFileCanBeMadeTheFileIsNotHeld)
{
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral(".~lock.proposta.ovl#")));
    const TTravaArquivo trava(arquivo);
    EXPECT_EQ(trava.Estado(), Situacao::SemTrava);
    EXPECT_FALSE(trava.DoArquivo(arquivo));
    EXPECT_EQ(TTravaArquivo(pasta.filePath(QStringLiteral("sem-pasta/proposta.ovl"))).Estado(), Situacao::SemTrava);
}

} // namespace
