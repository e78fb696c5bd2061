/*
 * Tests that Gravar replaces the loaded file only when the new content is complete, and otherwise
 * leaves the old one as it was. The fixture writes the complete example, loads it and changes the
 * first product's brand, so each save has a change to carry. Save expects the two messages of a
 * successful save and checks that the proposal is no longer marked altered. The tests then inspect
 * the result through lstat, the folder's entries and the presence of the new brand. They cover a
 * link left at the temporary name, a full disk, a read-only file, permission bits and owner, a
 * symbolic link, flushing before success is reported, a long name and hard links.
 */
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"
#include "support/SyncedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A successful save of the example shows this notice before the success message, since lot 1 has
// items without a price.
const QString kLotesSemPreco = QStringLiteral(
    "No(s) lote(s) 1 está faltando informação de preço em algum item. Caso o lote não tenha a cotação em "
    "todos os itens, o fornecedor ficará inabilitado a participar dos lances neste lote.");

// lstat describes a symbolic link itself rather than its target, which is how the link tests tell
// a link from a regular file.
struct stat Status(const QString& path)
{
    struct stat status {};
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

QStringList Entries(const QString& folder)
{
    // Hidden and system entries are listed too, so any temporary file left beside the proposal,
    // dotted or not, makes the comparison fail.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool HasTheNewProposal(const QString& path)
{
    // The trailing "|" means the whole brand column was written, not just a prefix of it.
    return BidFiles::Read(path).contains("Marca Nova|");
}

// The saves below carry a changed brand into a complete proposal.
class GravacaoSeguraTest : public testing::Test {
protected:
    QString Load(const QString& name = QStringLiteral("proposta.ovl"))
    {
        return LoadFrom(files.Write(name, LinhasCompletas()));
    }
    QString LoadFrom(const QString& path)
    {
        EXPECT_TRUE(proposta.LerArquivoProposta(path));
        // The brand is edited on the first product record, and Post makes the proposal count as
        // altered until a save succeeds.
        proposta.mdProdutos.First();
        proposta.mdProdutos.Edit();
        proposta.mdProdutos.FieldByName(QStringLiteral("MARCA")).SetAsString(QStringLiteral("Marca Nova"));
        proposta.mdProdutos.Post();
        return path;
    }
    void Save(const QString& path)
    {
        ScriptedInteraction script;
        script.Expect(MessageKind::Informacao, kLotesSemPreco)
            .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
        EXPECT_TRUE(proposta.Gravar(path));
        EXPECT_FALSE(proposta.Alterada());
    }

    BidFiles files;
    TProposta proposta;
};

TEST_F(GravacaoSeguraTest, LeftoverLinkWithTheTemporaryNameOfOldIsNeitherFollowedNorReplaced)
{
    const QString path = Load();
    BidFiles elsewhere;
    const QString victim = elsewhere.WriteBytes(QStringLiteral("outro-usuario.txt"), "alheio\n");
    // The link takes the name the save would use for its temporary file and points to a file in
    // another folder.
    const QString leftover = path + QStringLiteral(".gravando");
    ASSERT_TRUE(QFile::link(victim, leftover));

    Save(path);
    EXPECT_EQ(BidFiles::Read(victim), QByteArray("alheio\n"));
    EXPECT_TRUE(QFileInfo(leftover).isSymLink());
    EXPECT_TRUE(S_ISREG(Status(path).st_mode));
    EXPECT_TRUE(HasTheNewProposal(path));
    EXPECT_EQ(Entries(files.Folder()), (QStringList{QStringLiteral("proposta.ovl"), QStringLiteral("proposta.ovl.gravando")}))
        << "nothing is left beside the file";
}

TEST_F(GravacaoSeguraTest, AFullDiskIsSaidAsSuchAndTheFileKept)
{
    const QString disco = files.Path(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(disco));
    // Mounting needs root, so the test is skipped otherwise; the 64k limit makes the disk easy to
    // fill.
    if (mount("tmpfs", QFile::encodeName(disco).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "um disco pequeno só pode ser montado como root";
    // The destructor unmounts on every way out of the test, including a failed ASSERT.
    struct Desmontar {
        QByteArray pasta;
        ~Desmontar() { umount(pasta.constData()); }
    } desmontar{QFile::encodeName(disco)};
    const QString path = LoadFrom(files.Write(QStringLiteral("disco/proposta.ovl"), LinhasCompletas()));
    const QByteArray before = BidFiles::Read(path);
    // What the disk still holds goes to another file.
    QFile enchimento(disco + QStringLiteral("/cheio"));
    ASSERT_TRUE(enchimento.open(QIODevice::WriteOnly));
    const QByteArray bloco(4096, 'x');
    // Writes 4096-byte blocks until a write comes up short or a flush fails, leaving no room on
    // the disk.
    while (enchimento.write(bloco) == bloco.size() && enchimento.flush()) {
    }
    enchimento.close();

    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, kLotesSemPreco)
        .Expect(MessageKind::Informacao, QStringLiteral("Não foi possível gravar a proposta em %1.\n"
                                                        "Não há espaço no disco para gravar %1.\n"
                                                        "O arquivo anterior foi mantido.").arg(path));
    EXPECT_FALSE(proposta.Gravar(path));
    EXPECT_EQ(BidFiles::Read(path), before);
    // Only the filler and the old file remain, so a partly written temporary was removed.
    EXPECT_EQ(Entries(disco), (QStringList{QStringLiteral("cheio"), QStringLiteral("proposta.ovl")}));
}

TEST_F(GravacaoSeguraTest, ReadOnlyFileIsRefusedAndLeftAsItWas)
{
    const QString path = Load();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = BidFiles::Read(path);
    // The inode is kept so the test can show the file was not replaced by a new one under the same
    // name.
    const ino_t inode = Status(path).st_ino;

    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, QStringLiteral("Não foi possível gravar a proposta em %1.\n"
                                                          "O arquivo %1 está protegido contra gravação.\n"
                                                          "O arquivo anterior foi mantido.").arg(path));
    EXPECT_FALSE(proposta.Gravar(path));
    EXPECT_EQ(BidFiles::Read(path), before);
    EXPECT_EQ(Status(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Status(path).st_ino, inode);
    // The failed save leaves the edit pending, so the proposal still counts as altered.
    EXPECT_TRUE(proposta.Alterada());
    EXPECT_EQ(Entries(files.Folder()), QStringList{QStringLiteral("proposta.ovl")});
}

TEST_F(GravacaoSeguraTest, PermissionBitsOwnerAndGroupAreKept)
{
    // Only root may give a file to another user; others check the bits.
    const bool mayGiveAway = geteuid() == 0;
    for (const mode_t mode : {0600u, 0640u, 0660u, 0604u, 0755u}) {
        SCOPED_TRACE(mode);
        const QString path = Load();
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(chmod(native.constData(), mode), 0);
        if (mayGiveAway) {
            // The ids are arbitrary; they only need to differ from the user running the test.
            ASSERT_EQ(chown(native.constData(), 1234, 2345), 0);
        }
        Save(path);
        const struct stat saved = Status(path);
        EXPECT_EQ(saved.st_mode & 07777, mode);
        if (mayGiveAway) {
            EXPECT_EQ(saved.st_uid, 1234u);
            EXPECT_EQ(saved.st_gid, 2345u);
        }
        EXPECT_TRUE(HasTheNewProposal(path));
    }
}

TEST_F(GravacaoSeguraTest, SymbolicLinkStaysAndTheFileItNamesTakesTheProposal)
{
    ASSERT_TRUE(QDir(files.Folder()).mkdir(QStringLiteral("dados")));
    const QString real = files.Write(QStringLiteral("dados/real.ovl"), LinhasCompletas());
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = files.Path(QStringLiteral("proposta.ovl"));
    // The relative target is resolved from the link's folder, which gives dados/real.ovl.
    ASSERT_EQ(symlink("dados/real.ovl", QFile::encodeName(link).constData()), 0);
    LoadFrom(link);

    Save(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // symLinkTarget returns an absolute path, so it equals the path files.Write returned.
    EXPECT_EQ(QFile::symLinkTarget(link), real);
    EXPECT_TRUE(HasTheNewProposal(real));
    EXPECT_EQ(Status(real).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(files.Path(QStringLiteral("dados"))), QStringList{QStringLiteral("real.ovl")});
}

// Checks, when the success is told, that the file and its folder are on the disk.
class FlushCheck : public ScriptedInteraction {
public:
    FlushCheck(const QString& file, const QString& folder) : file_(file), folder_(folder) {}
    // Takes its snapshot when the success message arrives, so any sync made later does not count.
    int Show(const MessageRequest& request) override
    {
        if (request.text.startsWith(QStringLiteral("Proposta gravada"))) {
            fileFlushed = synced_.Contains(file_);
            folderFlushed = synced_.Contains(folder_);
        }
        return ScriptedInteraction::Show(request);
    }
    bool fileFlushed = false;
    bool folderFlushed = false;

private:
    SyncedFiles synced_;
    QString file_;
    QString folder_;
};

TEST_F(GravacaoSeguraTest, FileAndFolderAreFlushedBeforeTheSuccessIsTold)
{
    const QString path = Load();
    FlushCheck script(path, files.Folder());
    script.Expect(MessageKind::Informacao, kLotesSemPreco)
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
    ASSERT_TRUE(proposta.Gravar(path));
    EXPECT_TRUE(script.fileFlushed);
    EXPECT_TRUE(script.folderFlushed);
}

TEST_F(GravacaoSeguraTest, LongestNameThatLoadsCanBeSaved)
{
    // 250 characters plus ".ovl" gives a 254-character name.
    const QString path = Load(QString(250, QLatin1Char('x')) + QStringLiteral(".ovl"));
    ASSERT_EQ(QFileInfo(path).fileName().size(), 254);
    Save(path);
    EXPECT_TRUE(HasTheNewProposal(path));
}

TEST_F(GravacaoSeguraTest, OtherHardLinksKeepTheContentTheyHad)
{
    // The save gives the name to a new file, so that the old one stays whole
    // until the new one is: a second name still shows the old content.
    const QString path = Load();
    const QString other = files.Path(QStringLiteral("copia-de-seguranca.ovl"));
    // The second name shares the old file's inode.
    ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray before = BidFiles::Read(path);
    Save(path);
    EXPECT_TRUE(HasTheNewProposal(path));
    EXPECT_EQ(BidFiles::Read(other), before);
}

} // namespace
