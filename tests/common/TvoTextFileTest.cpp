/*
 * Exercises TvoTextFile, which reads and writes Windows-1252 text, on real files created through
 * BidFiles. The reading tests follow the loader's loop of ReadLn while Eof is false, covering
 * line-end translation, the 0x1A end mark, chunk boundaries and line-length bounds. Read, write
 * and close failures are forced through /proc/self/mem, /dev/full, dup2 and a file size limit.
 * Other tests check the bytes that writing produces, which modes allow reading or writing, and
 * that open and close failures throw an Exception whose message ends with the file name.
 */
#include "TvoTextFile.h"
#include "support/BidFiles.h"
#include "support/FileSizeLimit.h"

#include "Cp1252.h"
#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// "linha 0" to "linha 19999": far more than the stream buffers at once.
QByteArray ManyLines()
{
    // Each line is "linha ", its number and CRLF, 248,890 bytes in all, so cutting the file to
    // 100000 bytes ends it partway through the lines.
    QByteArray bytes;
    for (int line = 0; line < 20000; ++line)
        bytes += "linha " + QByteArray::number(line) + "\r\n";
    return bytes;
}

// The descriptor this process holds open on the file, -1 if none.
int DescriptorOf(const QString& path)
{
    // Each entry in /proc/self/fd is a symlink to the canonical path of what that descriptor has
    // open, so the canonical form is compared and the first entry whose target matches gives the
    // descriptor number.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(descriptors.filePath(entry)).symLinkTarget() == target) {
            return entry.toInt();
        }
    }
    return -1;
}

class TvoTextFileTest : public testing::Test {
protected:
    QString PathOf(const QString& name) const { return files_.Path(name); }

    // Without a name every call uses dados.ovl, so tests that loop over cases reuse a single file.
    QString WriteBytes(const QByteArray& bytes, const QString& name = QStringLiteral("dados.ovl")) const
    {
        return files_.WriteBytes(name, bytes);
    }

    static QByteArray ReadBytes(const QString& path) { return BidFiles::Read(path); }

    // Reads the way the loader does: ReadLn as long as Eof is false.
    static QStringList ReadAllLines(TvoTextFile& file)
    {
        QStringList lines;
        while (!file.Eof()) {
            lines.append(file.ReadLn());
        }
        return lines;
    }

    // Turns any Exception from action into its message, and a normal return into "no error", so a
    // test can compare one string whether or not the call threw. Exceptions of other types pass
    // through.
    template <typename Action>
    static QString MessageOf(Action action)
    {
        try {
            action();
        } catch (const Exception& error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    }

    BidFiles files_;
};

} // namespace

TEST_F(TvoTextFileTest, ReadsLinesWithTextModeTranslation)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // A CR is dropped wherever it appears, not only before an LF, so "A\rB" reads as "AB". A final
    // line end gives one more, empty, line, and an empty file reads as a single empty line. 0x1A
    // ends reading, even partway through a line, and a NUL byte is kept in the text.
    const std::vector<Case> cases = {
        {"", {""}},
        {"A\r\nB\r\n", {"A", "B", ""}},
        {"A\r\nB", {"A", "B"}},
        {"A\nB\n", {"A", "B", ""}},
        {"\r\n\r\n", {"", "", ""}},
        {"A\rB\r\nC\r", {"AB", "C"}},
        {"A\r\nB\x1A" "C\r\nD\r\n", {"A", "B"}},
        {"A\r\n\x1A" "B", {"A", ""}},
        {"\x1A", {""}},
        {QByteArray(2000, '\r') + "x\r\n", {"x", ""}},
        {"x\xE9\xE7\x80\r\n", {"xéç€", ""}},
        {QByteArray("a\0b\r\n", 5), {QString::fromUtf8("a\0b", 3), ""}},
    };
    for (const Case& c : cases) {
        TvoTextFile file(WriteBytes(c.bytes), QStringLiteral("r"));
        // Eof is false right after opening, even for an empty file, so the loop always reads at
        // least one line.
        EXPECT_FALSE(file.Eof()) << c.bytes.toStdString();
        EXPECT_EQ(file.GetLineNumbers(), c.lines.size()) << c.bytes.toStdString();
        // GetLineNumbers leaves the file at its start again.
        EXPECT_EQ(ReadAllLines(file), c.lines) << c.bytes.toStdString();
    }
}

TEST_F(TvoTextFileTest, LongLinesComeBackWholeAcrossChunks)
{
    // Around the 1023-byte chunk: a line may end just before, at or after it.
    for (int length : {1022, 1023, 1024, 1025, 2046, 3000}) {
        QString line;
        for (int i = 0; i < length; ++i) {
            line.append(i % 7 == 0 ? u'ç' : QChar(u'a' + i % 26));
        }
        // Cp1252 gives one byte per character, so the line length here is also its byte count
        // around the chunk edge.
        const QByteArray bytes = Cp1252::Encode(line);
        TvoTextFile file(WriteBytes(bytes + "\r\nfim\r\n"), QStringLiteral("r"));
        EXPECT_EQ(file.ReadLn(), line) << length;
        EXPECT_EQ(file.ReadLn(), QStringLiteral("fim")) << length;
        EXPECT_FALSE(file.Eof()) << length;

        // Many CRs inside the line are dropped, not counted against the chunk.
        TvoTextFile withCarriageReturns(WriteBytes(QByteArray(bytes).replace('a', "\ra")), QStringLiteral("r"));
        EXPECT_EQ(withCarriageReturns.ReadLn(), line) << length;
        // With no line end after the last line, reading that line leaves Eof true at once.
        EXPECT_TRUE(withCarriageReturns.Eof()) << length;
    }
}

TEST_F(TvoTextFileTest, WriteLnStoresWindows1252WithCrLf)
{
    struct Case {
        QString text;
        bool terminator;
        QByteArray bytes;
    };
    // An LF inside the text is written as CRLF; a false terminator leaves out only the final CRLF.
    // Characters outside the code page are written as '?'.
    const std::vector<Case> cases = {
        {"x", true, "x\r\n"},
        {"x", false, "x"},
        {"", true, "\r\n"},
        {"a\nb", true, "a\r\nb\r\n"},
        {"\n\n", false, "\r\n\r\n"},
        {"ação €", true, "a\xE7\xE3o \x80\r\n"},
        {"日本", true, "??\r\n"},
    };
    for (const Case& c : cases) {
        const QString path = PathOf(QStringLiteral("escrita.ovl"));
        {
            TvoTextFile file(path, QStringLiteral("w"));
            // Reset on a file opened for writing must not get in the way of the write that follows
            // it.
            file.Reset();
            file.WriteLn(c.text, c.terminator);
        }
        // The file is destroyed at the end of the inner block, so its bytes are on the disk before
        // they are read back.
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.text.toStdString();
    }
}

TEST_F(TvoTextFileTest, WrittenLinesReadBackUnchanged)
{
    // Every character the code page holds, except the line and file ends.
    QString everything = Cp1252::Decode(QByteArray::fromRawData("\x01", 1));
    for (int byte = 0x02; byte < 0x100; ++byte) {
        if (byte != '\n' && byte != '\r' && byte != 0x1A) {
            const char c = static_cast<char>(byte);
            everything += Cp1252::Decode(QByteArrayView(&c, 1));
        }
    }
    const QStringList lines = {QStringLiteral("Descrição: pão, maçã e café"), everything, QString(),
                               QStringLiteral("ÁÉÍÓÚ àèìòù ÂÊÔ ÃÕ Çç")};
    const QString path = PathOf(QStringLiteral("ida e volta.ovl"));
    {
        TvoTextFile file(path, QStringLiteral("w"));
        for (const QString& line : lines) {
            file.WriteLn(line);
        }
        file.Close();
    }
    TvoTextFile file(path, QStringLiteral("r"));
    // The last written line ends in CRLF, so reading back gives one more, empty, line.
    EXPECT_EQ(ReadAllLines(file), lines + QStringList{QString()});
}

TEST_F(TvoTextFileTest, FileNameIsNotConvertedToTheCodePage)
{
    const QString path = PathOf(QStringLiteral("licitação nº 1.ovl"));
    {
        TvoTextFile file(path, QStringLiteral("w"));
        file.WriteLn(QStringLiteral("x"));
    }
    // The path is used as it stands, not converted to the code page, so QFile finds the file under
    // the same name.
    EXPECT_TRUE(QFile::exists(path));
    TvoTextFile file(path, QStringLiteral("r"));
    EXPECT_EQ(file.ReadLn(), QStringLiteral("x"));
}

TEST_F(TvoTextFileTest, ModeDecidesWhatIsPermitted)
{
    struct Case {
        QString mode;
        bool canRead;
        bool canWrite;
    };
    // Only "r", "w" and "a", alone or with "+", grant access; "a+" still refuses reading. A mode
    // carrying "b" or "t" opens without error but refuses both reading and writing.
    const std::vector<Case> cases = {
        {"r", true, false},  {"w", false, true},  {"a", false, true},   {"r+", true, true},
        {"w+", true, true},  {"a+", false, true}, {"rb", false, false}, {"rt", false, false},
        {"r+b", false, false},
    };
    const QString readRefused = QStringLiteral("Não é permitido ler este arquivo !!!");
    const QString writeRefused = QStringLiteral("Não é permitido escrever neste arquivo !!!");
    for (const Case& c : cases) {
        const QString path = WriteBytes("antes\r\n");
        TvoTextFile file(path, c.mode);
        EXPECT_EQ(file.CanReadFromFile(), c.canRead) << c.mode.toStdString();
        EXPECT_EQ(file.CanWriteInTheFile(), c.canWrite) << c.mode.toStdString();
        if (!c.canRead) {
            EXPECT_EQ(MessageOf([&] { file.ReadLn(); }), readRefused) << c.mode.toStdString();
        }
        if (!c.canWrite) {
            EXPECT_EQ(MessageOf([&] { file.WriteLn(QStringLiteral("depois")); }), writeRefused)
                << c.mode.toStdString();
            // Closing before reading back means no buffered write could still reach the file after
            // the check.
            file.Close();
            EXPECT_EQ(ReadBytes(path), QByteArray("antes\r\n")) << c.mode.toStdString();
        }
    }
}

TEST_F(TvoTextFileTest, WriteModeTruncatesAtOnce)
{
    const QString path = WriteBytes("antigo\r\n");
    TvoTextFile file(path, QStringLiteral("w"));
    // The old contents are gone as soon as the file is constructed, before any write or close.
    EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST_F(TvoTextFileTest, OpenFailureNamesTheFile)
{
    const QString missing = PathOf(QStringLiteral("não existe.ovl"));
    const QString existing = WriteBytes("x");
    struct Case {
        QString name;
        QString mode;
    };
    // A missing file in a read mode, a missing folder, a folder opened for writing, an empty name
    // and an unknown or empty mode all throw the same message, ending with the name as it was
    // given.
    const std::vector<Case> cases = {
        {missing, "r"},
        {missing, "r+"},
        {PathOf(QStringLiteral("sem pasta/novo.ovl")), "w"},
        {files_.Folder(), "w"},
        {QString(), "r"},
        {existing, "q"},
        {existing, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { TvoTextFile file(c.name, c.mode); }),
                  QStringLiteral("Erro ao tentar abrir o arquivo: ") + c.name)
            << c.name.toStdString() << " " << c.mode.toStdString();
    }
}

TEST_F(TvoTextFileTest, CloseReportsAFailedWrite)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full";
    }
    // A short line fails only in the flush at close; a long one already in a
    // write, which leaves the error for Close to find.
    for (int length : {1, 100000}) {
        // Linux accepts an open of /dev/full, but every write to it fails because no space is
        // left.
        TvoTextFile file(QStringLiteral("/dev/full"), QStringLiteral("w"));
        file.WriteLn(QString(length, u'x'));
        EXPECT_EQ(MessageOf([&] { file.Close(); }),
                  QStringLiteral("Erro ao tentar fechar o arquivo: /dev/full"))
            << length;
        // A second Close after a failed one does nothing, so the destructor does not report the
        // failure again.
        EXPECT_NO_THROW(file.Close()) << "closed once only";
    }
    // The destructor swallows the same failure.
    EXPECT_NO_THROW({
        TvoTextFile file(QStringLiteral("/dev/full"), QStringLiteral("w"));
        file.WriteLn(QStringLiteral("x"));
    });
}

TEST_F(TvoTextFileTest, CloseReportsAWriteThatFailedBeforeTheLastFlush)
{
    const QString path = PathOf(QStringLiteral("limite.ovl"));
    TvoTextFile file(path, QStringLiteral("w"));
    {
        // While the limit is in effect this long write cannot reach the file in full, and its
        // failure must be kept until Close even though later writes succeed.
        const FileSizeLimit limit(1000);
        file.WriteLn(QString(100000, u'x'), false);
    }
    // This line reaches the disk at close, so fclose itself succeeds.
    file.WriteLn(QStringLiteral("y"));
    EXPECT_EQ(MessageOf([&] { file.Close(); }), QStringLiteral("Erro ao tentar fechar o arquivo: ") + path);
}

TEST_F(TvoTextFileTest, ResetRereadsFromTheStart)
{
    // 0x1A stops reading after "dois", so "tres" is never returned; Reset clears that end state
    // and starts again at the first line.
    TvoTextFile file(WriteBytes("um\r\ndois\x1A" "tres"), QStringLiteral("r"));
    EXPECT_EQ(ReadAllLines(file), (QStringList{"um", "dois"}));
    file.Reset();
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadLn(), QStringLiteral("um"));
}

TEST(TvoTextFileFieldTest, GetFieldValueFromFileWalksTheFields)
{
    struct Case {
        QString line;
        char separator;
        QStringList fields;
        QString rest;
    };
    // Each call returns the text before the first separator and removes that text and the
    // separator from the line. With no separator left it returns the whole line and empties it,
    // and after that it returns empty texts. "1.234.567" after two calls leaves "567".
    const std::vector<Case> cases = {
        {"12|ABC|", '|', {"12", "ABC", ""}, ""},
        {"sem separador", '|', {"sem separador", ""}, ""},
        {"|resto|x", '|', {""}, "resto|x"},
        {"||", '|', {"", "", ""}, ""},
        {"", '|', {""}, ""},
        {"1.234.567", '.', {"1", "234"}, "567"},
        {"ação|pão", '|', {"ação"}, "pão"},
        // Separators at 0x80 and above never match, not even their own character.
        {"açb", static_cast<char>(0xE7), {"açb"}, ""},
        {"a\xC2\x80" "b", static_cast<char>(0x80), {"a\xC2\x80" "b"}, ""},
        {"a\uFFE7b", static_cast<char>(0xE7), {"a\uFFE7b"}, ""},
    };
    for (const Case& c : cases) {
        QString line = c.line;
        for (const QString& expected : c.fields) {
            // line is taken by reference and shortened by each call, which is how the fields are
            // walked.
            EXPECT_EQ(TvoTextFile::GetFieldValueFromFile(line, c.separator), expected) << c.line.toStdString();
        }
        EXPECT_EQ(line, c.rest) << c.line.toStdString();
    }
}

TEST_F(TvoTextFileTest, OnlyARegularFileOpensForReading)
{
    // A folder fails every read and a device may never end; a pipe without
    // a writer would keep the open waiting.
    const QString fifo = PathOf(QStringLiteral("fila"));
    // Nothing ever opens the fifo for writing, so the open under test must refuse it rather than
    // wait, or the test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& name : {files_.Folder(), QStringLiteral("/"), QStringLiteral("/dev/null"),
                                QStringLiteral("/dev/zero"), fifo}) {
        for (const char* mode : {"r", "r+"}) {
            EXPECT_EQ(MessageOf([&] { TvoTextFile file(name, QString::fromLatin1(mode)); }),
                      QStringLiteral("Erro ao tentar abrir o arquivo: ") + name)
                << name.toStdString() << " " << mode;
        }
    }
}

TEST_F(TvoTextFileTest, AFailedReadRaisesInsteadOfLookingLikeTheEnd)
{
    // A regular file whose every read fails: memory address 0 is never mapped.
    const QString path = QStringLiteral("/proc/self/mem");
    // /proc/self/mem counts as a regular file, so the open succeeds and only the first read fails.
    TvoTextFile file(path, QStringLiteral("r"));
    EXPECT_EQ(MessageOf([&] { file.ReadLn(); }), QStringLiteral("Erro ao tentar ler o arquivo: ") + path);
    // After the failed read Eof reports true, so a loop on Eof stops instead of retrying forever.
    EXPECT_TRUE(file.Eof()) << "a loop on Eof ends";
}

TEST_F(TvoTextFileTest, AReadFailingMidwayRaises)
{
    const QString path = WriteBytes(ManyLines());
    TvoTextFile file(path, QStringLiteral("r"));
    EXPECT_EQ(file.ReadLn(), QStringLiteral("linha 0"));

    // The file's descriptor now reads a folder: the next read from the disk fails.
    const int descriptor = DescriptorOf(path);
    ASSERT_GE(descriptor, 0);
    const int folder = open(QFile::encodeName(files_.Folder()).constData(), O_RDONLY | O_CLOEXEC);
    // dup2 swaps the folder in under the descriptor the stream already uses, so text the stream
    // has buffered still reads, but its next refill from the disk fails.
    ASSERT_EQ(dup2(folder, descriptor), descriptor);
    close(folder);

    int linesRead = 1;
    const QString message = MessageOf([&] {
        // The cap of 40000 ends the loop if the error never comes.
        while (!file.Eof() && linesRead < 40000) {
            file.ReadLn();
            ++linesRead;
        }
    });
    EXPECT_EQ(message, QStringLiteral("Erro ao tentar ler o arquivo: ") + path);
    // Fewer than 20000 lines read shows the error came before the end of the file, not after it.
    EXPECT_LT(linesRead, 20000);
}

TEST_F(TvoTextFileTest, AFileCutShortWhileReadRaises)
{
    const QString path = WriteBytes(ManyLines());
    TvoTextFile file(path, QStringLiteral("r"));
    EXPECT_EQ(file.ReadLn(), QStringLiteral("linha 0"));
    // Cut to 100000 of its 248,890 bytes while open, the file ends early, and the reader must
    // throw rather than end quietly.
    ASSERT_TRUE(QFile::resize(path, 100000));
    const QString message = MessageOf([&] {
        while (!file.Eof()) {
            file.ReadLn();
        }
    });
    EXPECT_EQ(message, QStringLiteral("Erro ao tentar ler o arquivo: ") + path);
}

TEST_F(TvoTextFileTest, AFileWithoutReadPermissionDoesNotOpen)
{
    const QString path = WriteBytes("x\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Checks the permission the process actually has, since a user that can read the file anyway
    // makes the test meaningless.
    if (access(QFile::encodeName(path).constData(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files without read permission (root); the command-line test "
                        "checks the case as another user";
    }
    EXPECT_EQ(MessageOf([&] { TvoTextFile file(path, QStringLiteral("r")); }),
              QStringLiteral("Erro ao tentar abrir o arquivo: ") + path);
}

TEST_F(TvoTextFileTest, TellsWhetherTextFollowsTheEndMark)
{
    struct Case {
        QByteArray bytes;
        bool textAfter;
    };
    // Only text after the first 0x1A counts: CR, LF, spaces, tabs, another 0x1A and NUL do not,
    // while any other character does, even 100000 bytes past the mark.
    const std::vector<Case> cases = {
        {"A\r\nB\r\n", false},
        {"A\r\n\x1A", false},
        {QByteArray("A\r\n\x1A\r\n \t\x1A\0", 10), false},
        {"A\r\n\x1A" "B", true},
        {"A\x1A" "B\r\nC\r\n", true},
        // Beyond the chunk and the stream's buffer.
        {"A\r\n\x1A" + QByteArray(100000, ' ') + "x", true},
        {"A\r\n\x1A" + QByteArray(100000, ' '), false},
    };
    for (const Case& c : cases) {
        TvoTextFile file(WriteBytes(c.bytes), QStringLiteral("r"));
        const QStringList lines = ReadAllLines(file);
        EXPECT_EQ(lines.first(), QStringLiteral("A")) << c.bytes.left(20).toStdString();
        EXPECT_EQ(file.TextAfterEndMark(), c.textAfter) << c.bytes.left(20).toStdString();
        file.Reset();
        // Reset clears what was found, so the answer is false until reading reaches the mark
        // again.
        EXPECT_FALSE(file.TextAfterEndMark());
    }
}

TEST_F(TvoTextFileTest, ALineLongerThanTheBoundIsRefusedAndShorterOnesReadWhole)
{
    // Around the bound, below and beyond the block read ahead; CRs are not
    // part of a line and do not count.
    struct Case {
        qsizetype bound;
        QByteArray line;
        bool read;
    };
    // A line may hold exactly the bound and one character more is refused, at a small bound and at
    // one beyond the block read ahead. CRs are left out of both the count and the returned line.
    const std::vector<Case> cases = {
        {10, QByteArray(10, 'x'), true},
        {10, QByteArray(11, 'x'), false},
        {10, QByteArray(10, 'x').replace('x', "\rx"), true},
        {200000, QByteArray(200000, 'x'), true},
        {200000, QByteArray(200001, 'x'), false},
    };
    for (const Case& c : cases) {
        const QString path = WriteBytes("antes\r\n" + c.line + "\r\ndepois\r\n");
        TvoTextFile file(path, QStringLiteral("r"));
        file.SetMaxLineLength(c.bound);
        EXPECT_EQ(file.ReadLn(), QStringLiteral("antes"));
        if (c.read) {
            // ReadRawLn returns the line as bytes, with its CRs removed and no conversion from the
            // code page.
            EXPECT_EQ(file.ReadRawLn(), QByteArray(c.line).replace("\r", "")) << c.line.size();
            EXPECT_EQ(file.ReadLn(), QStringLiteral("depois"));
        } else {
            EXPECT_EQ(MessageOf([&] { file.ReadLn(); }),
                      QStringLiteral("O arquivo %1 tem uma linha com mais de %2 caracteres.")
                          .arg(path, c.bound == 10 ? QStringLiteral("10") : QStringLiteral("200.000")))
                << c.line.size();
        }
    }
}

TEST_F(TvoTextFileTest, TellsWhetherTheLastLineReadEndedWithALineFeed)
{
    TvoTextFile file(WriteBytes("A\r\nB\r\nC"), QStringLiteral("r"));
    // The first two lines end in CRLF; "C" has no line end, so LineEnded is false after it and Eof
    // is true.
    for (const bool ended : {true, true, false}) {
        file.ReadLn();
        EXPECT_EQ(file.LineEnded(), ended);
    }
    EXPECT_TRUE(file.Eof());
}
