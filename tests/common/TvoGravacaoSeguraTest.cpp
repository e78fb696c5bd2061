/*
 * Checks saves that write into a separate file and replace the target name only on Concluir. Each
 * test looks at what the folder holds afterwards, not just at the target file. TvoGravacaoSegura
 * covers single files, which include links at the target name and leftovers of killed saves
 * removed by RemoverSobras. TvoGravacaoEmPasta covers a whole set of files replacing the earlier
 * set in a folder. TvoTextFile is checked writing lines into any QIODevice and reporting a failed
 * write when it is closed.
 */
#include "TvoGravacaoSegura.h"
#include "TvoTextFile.h"
#include "support/BidFiles.h"

#include "Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace {

// The first content is 500,000 bytes and the second 270,000. Each save writes to its own new file.
// So when one save concludes in the middle of the other, the target holds one whole content, never
// a mix.
TEST(TvoGravacaoSeguraTest, TwoSavesToOneNameAtOnceNeverMix)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("proposta.ovl"), "antiga\r\n");
    const QByteArray first = QByteArray("primeira\r\n").repeated(50'000);
    const QByteArray second = QByteArray("segunda\r\n").repeated(30'000);

    TvoGravacaoSegura one(path);
    TvoGravacaoSegura other(path);
    QIODevice& oneDevice = one.Abrir();
    QIODevice& otherDevice = other.Abrir();
    // Writes the first 250,000 bytes of the first content before the other save concludes.
    oneDevice.write(first.first(first.size() / 2));
    otherDevice.write(second);
    other.Concluir();
    EXPECT_EQ(BidFiles::Read(path), second);
    oneDevice.write(first.sliced(first.size() / 2));
    one.Concluir();
    EXPECT_EQ(BidFiles::Read(path), first);
    // Only the target name is left in the folder: neither save leaves its new file behind, hidden
    // ones included.
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("proposta.ovl")});
}

// A save destroyed without Concluir stays Mantido, keeps the old content and removes its new file.
TEST(TvoGravacaoSeguraTest, AbandonedSaveLeavesNothingBehind)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("proposta.ovl"), "antiga\r\n");
    {
        TvoGravacaoSegura save(path);
        save.Abrir().write("nova\r\n");
        EXPECT_EQ(save.Situacao(), TvoGravacaoSegura::Estado::Mantido);
    }
    EXPECT_EQ(BidFiles::Read(path), QByteArray("antiga\r\n"));
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("proposta.ovl")});
}

// Neither a folder nor a device at the name can be replaced. Abrir raises the open error, the
// state stays Mantido and /dev/null still exists afterwards.
TEST(TvoGravacaoSeguraTest, WhatIsNotAFileIsNotReplaced)
{
    BidFiles files;
    ASSERT_TRUE(QDir(files.Folder()).mkdir(QStringLiteral("pasta.ovl")));
    for (const QString& path : {files.Path(QStringLiteral("pasta.ovl")), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        TvoGravacaoSegura save(path);
        try {
            save.Abrir();
            FAIL() << "opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Erro ao tentar abrir o arquivo: ") + path);
        }
        EXPECT_EQ(save.Situacao(), TvoGravacaoSegura::Estado::Mantido);
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists());
}

// A file of the user's elsewhere, and at the name being saved a link to
// it: a symbolic one, his or another user's, or a hard one. A name the
// user gave leads to his file; one the program derives leaves it alone.
TEST(TvoGravacaoSeguraTest, ALinkAtADerivedNameIsReplacedOrRefusedNeverFollowed)
{
    using Nome = TvoGravacaoSegura::Nome;
    // The kinds of link planted at the name being saved.
    enum class Link { Simbolico, DeOutroUsuario, Fisico };
    const struct {
        Link link;
        Nome nome;
        bool seguido;
        QString erro;  // %1: the name
    } casos[] = {
        {Link::Simbolico, Nome::DoUsuario, true, {}},
        {Link::Simbolico, Nome::Derivado, false, {}},
        {Link::Fisico, Nome::Derivado, false, {}},
        // Last: only root can make it.
        {Link::DeOutroUsuario, Nome::Derivado, false,
         QStringLiteral("O arquivo %1 é um link simbólico de outro usuário e não será substituído.")},
    };
    for (const auto& caso : casos) {
        // Link index times ten plus the Nome value tells the cases apart in the trace.
        SCOPED_TRACE(static_cast<int>(caso.link) * 10 + static_cast<int>(caso.nome));
        BidFiles files;
        const QString alvo = files.WriteBytes(QStringLiteral("do-usuario.txt"), "do usuário");
        const QString nome = files.Path(QStringLiteral("proposta.ovl.p7s"));
        const QByteArray nativo = QFile::encodeName(nome);
        if (caso.link == Link::Fisico) {
            ASSERT_EQ(link(QFile::encodeName(alvo).constData(), nativo.constData()), 0);
        } else {
            ASSERT_TRUE(QFile::link(alvo, nome));
            // Giving the link another owner needs root. Without it the test is skipped.
            if (caso.link == Link::DeOutroUsuario && lchown(nativo.constData(), 65534, 65534) != 0)
                GTEST_SKIP() << "only root can give a link to another user";
        }
        TvoGravacaoSegura save(nome, caso.nome);
        try {
            save.Abrir().write("nova");
            save.Concluir();
            EXPECT_TRUE(caso.erro.isEmpty()) << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), caso.erro.arg(nome));
        }
        // The user's file gets the new content only when a symbolic link is followed for a name
        // the user gave.
        EXPECT_EQ(BidFiles::Read(alvo), caso.seguido ? QByteArray("nova") : QByteArray("do usuário"));
        struct stat status {};
        // lstat looks at the name itself, not at what it links to.
        ASSERT_EQ(lstat(nativo.constData(), &status), 0);
        if (!caso.erro.isEmpty()) {
            EXPECT_TRUE(S_ISLNK(status.st_mode)) << "kept";
        } else if (!caso.seguido) {
            // A derived name that was replaced now holds a regular file with a single link, so the
            // hard-linked user's file kept its own content.
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_nlink, 1U);
            EXPECT_EQ(BidFiles::Read(nome), QByteArray("nova"));
        }
    }
}

// The last change a minute and a half ago.
void Envelhecer(const QString& path)
{
    // Sets both access and change times 90 seconds back. AT_SYMLINK_NOFOLLOW ages a link itself,
    // leaving unchanged the file it points to.
    const timespec antes[2] = {{time(nullptr) - 90, 0}, {time(nullptr) - 90, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), antes, AT_SYMLINK_NOFOLLOW), 0);
}

// Only .gravando-velha goes: it is a regular file named with the ".gravando-" prefix and it is
// old. Kept are the recent one, the names without the dot or the hyphen, the link and the folder,
// so the count is 1.
TEST(TvoGravacaoSeguraTest, OnlyOurOldNewFilesOfKilledSavesAreRemoved)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("proposta.ovl"), "x\r\n");
    const QString velha = files.WriteBytes(QStringLiteral(".gravando-velha"), "metade");
    Envelhecer(velha);
    files.WriteBytes(QStringLiteral(".gravando-agora"), "uma gravação em curso");
    Envelhecer(files.WriteBytes(QStringLiteral("gravando-sem-ponto"), "outro"));
    Envelhecer(files.WriteBytes(QStringLiteral(".gravandoX"), "outro"));
    ASSERT_TRUE(QFile::link(path, files.Path(QStringLiteral(".gravando-link"))));
    Envelhecer(files.Path(QStringLiteral(".gravando-link")));
    ASSERT_TRUE(QDir(files.Folder()).mkdir(QStringLiteral(".gravando-pasta")));
    Envelhecer(files.Path(QStringLiteral(".gravando-pasta")));

    EXPECT_EQ(TvoGravacaoSegura::RemoverSobras(path), 1);
    EXPECT_FALSE(QFileInfo::exists(velha));
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".gravando-agora"), QStringLiteral(".gravando-link"),
                           QStringLiteral(".gravando-pasta"), QStringLiteral(".gravandoX"),
                           QStringLiteral("gravando-sem-ponto"), QStringLiteral("proposta.ovl")}));
    // Nothing in the folder still qualifies, so a second pass, here for a name that does not
    // exist, removes 0.
    EXPECT_EQ(TvoGravacaoSegura::RemoverSobras(files.Path(QStringLiteral("nao-existe.ovl"))), 0);
}

// Everything in the folder, hidden entries too.
QStringList Conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The predicate marks which names belong to the set. An abandoned set changes nothing. A concluded
// set of two pages removes p-3 of the earlier three. A folder that does not exist yet is NaoCriado
// until Concluir creates it.
TEST(TvoGravacaoEmPastaTest, TheFolderHoldsTheWholeNewSetOrTheEarlierOneAndNothingElse)
{
    BidFiles files;
    const QString pasta = files.Path(QStringLiteral("p"));
    ASSERT_TRUE(QDir().mkdir(pasta));
    for (int n = 1; n <= 3; ++n)
        files.WriteBytes(QStringLiteral("p/p-%1.wmf").arg(n), "antiga");
    const auto doConjunto = [](const QString& nome) { return nome.startsWith(QLatin1String("p-")); };
    const QStringList antigas{QStringLiteral("p-1.wmf"), QStringLiteral("p-2.wmf"), QStringLiteral("p-3.wmf")};
    {
        TvoGravacaoEmPasta conjunto(pasta, doConjunto);
        conjunto.Gravar(QStringLiteral("p-1.wmf"), "nova 1");
        EXPECT_EQ(BidFiles::Read(files.Path(QStringLiteral("p/p-1.wmf"))), QByteArray("antiga"));
        EXPECT_EQ(conjunto.Situacao(), TvoGravacaoSegura::Estado::Mantido);
    }
    EXPECT_EQ(Conteudo(pasta), antigas) << "an abandoned set replaces nothing";
    EXPECT_EQ(Conteudo(files.Folder()), QStringList{QStringLiteral("p")}) << "and leaves nothing behind";

    TvoGravacaoEmPasta conjunto(pasta, doConjunto);
    conjunto.Gravar(QStringLiteral("p-1.wmf"), "nova 1");
    conjunto.Gravar(QStringLiteral("p-2.wmf"), "nova 2");
    conjunto.Concluir();
    EXPECT_EQ(Conteudo(pasta), (QStringList{QStringLiteral("p-1.wmf"), QStringLiteral("p-2.wmf")}))
        << "no page of the longer earlier set is left";
    EXPECT_EQ(BidFiles::Read(files.Path(QStringLiteral("p/p-2.wmf"))), QByteArray("nova 2"));
    EXPECT_EQ(Conteudo(files.Folder()), QStringList{QStringLiteral("p")});

    TvoGravacaoEmPasta nova(files.Path(QStringLiteral("nova")), doConjunto);
    nova.Gravar(QStringLiteral("p-1.wmf"), "x");
    EXPECT_EQ(nova.Situacao(), TvoGravacaoSegura::Estado::NaoCriado);
    nova.Concluir();
    EXPECT_EQ(Conteudo(files.Path(QStringLiteral("nova"))), QStringList{QStringLiteral("p-1.wmf")});
}

// A folder holding files outside the set, a regular file at the folder's name, or a symbolic link
// at that name is refused on the first Gravar. Every one of them is left unchanged.
TEST(TvoGravacaoEmPastaTest, AFolderOfOtherFilesOrAFileOfThatNameIsRefusedAndKept)
{
    BidFiles files;
    const QString pasta = files.Path(QStringLiteral("documentos"));
    ASSERT_TRUE(QDir().mkdir(pasta));
    files.WriteBytes(QStringLiteral("documentos/p-1.wmf"), "antiga");
    files.WriteBytes(QStringLiteral("documentos/notas.txt"), "do usuário");
    const QString arquivo = files.WriteBytes(QStringLiteral("arquivo"), "do usuário");
    // Planted where the set goes: never followed into the user's folder.
    const QString atalho = files.Path(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(pasta, atalho));
    const auto doConjunto = [](const QString& nome) { return nome.startsWith(QLatin1String("p-")); };
    const struct {
        QString pasta;
        QString mensagem;
    } casos[] = {
        {pasta, QStringLiteral("A pasta %1 já existe e tem outros arquivos: escolha outro nome.").arg(pasta)},
        {arquivo, QStringLiteral("Já existe um arquivo com o nome da pasta %1: escolha outro nome.").arg(arquivo)},
        {atalho, QStringLiteral("Já existe um arquivo com o nome da pasta %1: escolha outro nome.").arg(atalho)},
    };
    for (const auto& caso : casos) {
        TvoGravacaoEmPasta conjunto(caso.pasta, doConjunto);
        try {
            conjunto.Gravar(QStringLiteral("p-1.wmf"), "nova");
            ADD_FAILURE() << caso.pasta.toStdString() << ": accepted";
        } catch (const Exception& erro) {
            EXPECT_EQ(erro.Message(), caso.mensagem);
        }
    }
    EXPECT_EQ(Conteudo(pasta), (QStringList{QStringLiteral("notas.txt"), QStringLiteral("p-1.wmf")}));
    EXPECT_EQ(BidFiles::Read(arquivo), QByteArray("do usuário"));
    EXPECT_EQ(Conteudo(files.Folder()),
              (QStringList{QStringLiteral("arquivo"), QStringLiteral("atalho"), QStringLiteral("documentos")}));
}

// WriteLn turns each \n into \r\n and writes one byte per character (ç as 0xE7). WriteLines writes
// its bytes as given. On a buffer that was never opened the writes fail, and the error surfaces at
// Close.
TEST(TvoTextFileDeviceTest, WritesLinesIntoADeviceAndReportsAFailedWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TvoTextFile file(buffer, QStringLiteral("memoria.ovl"));
    file.WriteLn(QStringLiteral("Preço\nÚnico"));
    file.WriteLines("#END\r\n");
    file.Close();
    EXPECT_EQ(buffer.data(), QByteArray("Pre\xE7o\r\n\xDAnico\r\n#END\r\n"));

    QBuffer closed;
    TvoTextFile failing(closed, QStringLiteral("memoria.ovl"));
    failing.WriteLn(QStringLiteral("perdida"));
    EXPECT_THROW(failing.Close(), Exception);
}

} // namespace
