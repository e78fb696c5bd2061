// Loading refuses a file it cannot read whole, at once, and keeps nothing
// of it that a save could write back.
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The message expected on every refused load.
const QString kFalhaAbertura = QStringLiteral("Impossivel abrir arquivo selecionado");

class LeituraArquivoTest : public testing::Test {
protected:
    // Loads the path, expecting the failure message, over a proposal loaded
    // before: the load fails and nothing of either file is left.
    void ExpectRefused(const QString& path)
    {
        SCOPED_TRACE(path.toStdString());
        // A complete file is loaded first, so the empty tables afterwards show that the failed
        // load also cleared what was loaded before.
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("anterior.ovl"), LinhasCompletas())));
        ScriptedInteraction script;
        script.Expect(MessageKind::Informacao, kFalhaAbertura);
        EXPECT_FALSE(proposta.LerArquivoProposta(path));
        for (TDataSet* table : {&proposta.mdHeader, &proposta.mdLotes, &proposta.mdProdutos,
                                &proposta.fornecedor.mdFornecedor, &proposta.fornecedor.mdQuadroSocietario})
            EXPECT_TRUE(table->IsEmpty()) << table->Name().toStdString();
    }

    BidFiles files;
    TProposta proposta;
};

TEST_F(LeituraArquivoTest, WhatCannotBeReadAsAFileFailsTheLoadAtOnce)
{
    const QString fifo = files.Path(QStringLiteral("fila.ovl"));
    // Nobody opens the FIFO for writing, so a load that waited for data on it would never return.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /proc/self/mem is a regular file whose first read fails.
    for (const QString& path : {files.Folder(), QStringLiteral("/"), QStringLiteral("/dev/zero"),
                                QStringLiteral("/dev/null"), fifo, QStringLiteral("/proc/self/mem")})
        ExpectRefused(path);
}

TEST_F(LeituraArquivoTest, AFileWithoutReadPermissionFailsTheLoad)
{
    const QString path = files.Write(QStringLiteral("protegido.ovl"), LinhasCompletas());
    // Only the owner's write bit is set, which leaves no read permission.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // For root, access reports the file as readable despite its bits.
    if (access(QFile::encodeName(path).constData(), R_OK) == 0)
        GTEST_SKIP() << "this user reads files without read permission (root); the command-line test "
                        "checks the case as another user";
    ExpectRefused(path);
}

// Five items; the second one's description holds the byte.
QByteArray CincoItensComCtrlZ(const QByteArray& ctrlZ, const QByteArray& depois)
{
    // A header with one lot, then five items whose descriptions are all "d" except the second
    // one's.
    QByteArray bytes = "#HEADER\r\n000001|E|000045|2019|6|2|1|1|0|3|0|\r\n#END\r\n#BODY\r\n";
    for (int item = 1; item <= 5; ++item) {
        bytes += "001|L|" + QByteArray::number(item) + "|1.1.1|X|1,00|UN||0,00|0,00|";
        bytes += item == 2 ? "antes" + ctrlZ + "depois" : QByteArray("d");
        bytes += "||||0||0|\r\n";
    }
    // depois goes after the body's "#END", as trailing bytes.
    return bytes + "#END\r\n" + depois;
}

TEST_F(LeituraArquivoTest, TextAfterACtrlZRefusesTheLoadAndSoAnySaveOverIt)
{
    // The Ctrl-Z falls inside item 2's description, with "depois" still to come after it.
    const QByteArray bytes = CincoItensComCtrlZ("\x1A", "");
    const QString path = files.WriteBytes(QStringLiteral("ctrlz.ovl"), bytes);
    ExpectRefused(path);
    ScriptedInteraction script;
    // The refused load left nothing loaded, so Gravar declines and the file keeps its bytes.
    script.Expect(MessageKind::Informacao, QStringLiteral("Abra um arquivo de licitação antes de gravar a proposta."));
    EXPECT_FALSE(proposta.Gravar(path));
    EXPECT_EQ(BidFiles::Read(path), bytes);
}

TEST_F(LeituraArquivoTest, ACtrlZFollowedByBlanksOnlyEndsTheFile)
{
    // Three tails: a lone Ctrl-Z; a Ctrl-Z followed by CRLF, a space, a tab, two more Ctrl-Z and a
    // NUL, nine bytes given by length because of the NUL; and a Ctrl-Z followed by 100000 spaces.
    for (const QByteArray& resto : {QByteArray("\x1A"), QByteArray("\x1A\r\n \t\x1A\x1A\0", 9),
                                    QByteArray("\x1A") + QByteArray(100000, ' ')}) {
        // With ctrlZ empty, item 2's description reads "antesdepois", and the Ctrl-Z only starts
        // the tail after "#END".
        const QString path = files.WriteBytes(QStringLiteral("fim.ovl"), CincoItensComCtrlZ("", resto));
        ASSERT_TRUE(proposta.LerArquivoProposta(path)) << resto.size();
        EXPECT_EQ(ItensDeTodosOsLotes(proposta), 5);
    }
}

TEST_F(LeituraArquivoTest, ItemTextsComeBackUnescaped)
{
    struct Caso {
        int coluna;
        const char* campo;
        QString escrito;
        QString lido;
    };
    // Names, brands and models carry "|" only; descriptions also CR and LF.
    const std::vector<Caso> casos = {
        {5, "NOMEPRODUTO", "A#124B#124", "A|B|"},
        {5, "NOMEPRODUTO", "#13#10##124#12#1", "#13#10#|#12#1"},
        {8, "MARCA", "#124#124#124", "|||"},
        {13, "MODELO", "M#10#124", "M#10|"},
        {11, "DESCRICAO", "#13#10#124", "\r\n|"},
        {11, "DESCRICAO", "#1310#124##10#", "\r10|#\n#"},
        {12, "DESCRICAOCOMPLEMENTAR", "#12#4#1#10#13", "#12#4#1\n\r"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.escrito.toStdString());
        // Counted from 1 in this template, the case columns are 5 (X), 8 (M), 11 (D), 12 (C) and
        // 13 (O).
        const QString item = WithColumn(QStringLiteral("001|L|1|1.1.1|X|1,00|UN|M|0,00|0,00|D|C|O||0||0|"),
                                        caso.coluna, caso.escrito);
        ASSERT_TRUE(proposta.LerArquivoProposta(
            files.Write(QStringLiteral("escapes.ovl"), {QStringLiteral("#BODY"), item, QStringLiteral("#END")})));
        // Example: "#1310#124##10#" in a description becomes CR, "10", "|", "#", LF, "#". A "#"
        // not followed by a known code stays literal, and "#10" right after it is still decoded.
        EXPECT_EQ(Texto(proposta.mdProdutos, caso.campo), caso.lido);
    }
}

} // namespace
