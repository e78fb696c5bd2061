// Loading refuses a file it cannot read whole, at once, and keeps nothing
// of it that a save could write back.
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFalhaAbertura = QStringLiteral("Impossivel abrir arquivo selecionado");

class LeituraArquivoTest : public testing::Test {
protected:
    // Loads the path, expecting the failure message, over a proposal loaded
    // before: the load fails and nothing of either file is left.
    void ExpectRefused(const QString& path)
    {
        SCOPED_TRACE(path.toStdString());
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
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /proc/self/mem is a regular file whose first read fails.
    for (const QString& path : {files.Folder(), QStringLiteral("/"), QStringLiteral("/dev/zero"),
                                QStringLiteral("/dev/null"), fifo, QStringLiteral("/proc/self/mem")})
        ExpectRefused(path);
}

TEST_F(LeituraArquivoTest, AFileWithoutReadPermissionFailsTheLoad)
{
    const QString path = files.Write(QStringLiteral("protegido.ovl"), LinhasCompletas());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (access(QFile::encodeName(path).constData(), R_OK) == 0)
        GTEST_SKIP() << "this user reads files without read permission (root); the command-line test "
                        "checks the case as another user";
    ExpectRefused(path);
}

} // namespace
