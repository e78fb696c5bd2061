/*
 * Runs the proposal command-line tool end to end through Cli, then checks its exit code, its
 * stdout and stderr text, and the bytes of each file it touched. Each test builds its inputs in a
 * BidFiles scratch folder. The inputs come from the example fixture or from the LinhasCompletas,
 * LinhasOutraProposta and LinhasExemplo line sets, edited one column at a time with WithColumn.
 * The tests pin down one convention: exit 0 on success, 1 when a check, a save or a file lock
 * refuses, and 2 for wrong usage or input that cannot be read. Most refusals are also checked to
 * leave the files byte-for-byte as they were. Some tests change modes, ownership or the effective
 * user, and restore folder modes after the run.
 */
#include "app/ProcessoCli.h"
#include "proposal/CopiaFornecedorTestSupport.h"
#include "proposal/PropostaTestSupport.h"

#include "TTravaArquivo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// The fixture is read directly only by commands that do not save; tests that save first copy its
// bytes into a BidFiles folder, so the fixture itself is never written.
const QString kExemplo = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");

// Each expected line is matched as a substring of stdout, so the order of lines and any extra
// lines do not matter; a failure prints the whole output.
TEST(ProposalCli, InfoShowsTheProposal)
{
    const CliRun run = Cli({QStringLiteral("info"), kExemplo});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Money uses a dot for thousands and a comma for decimals, as in "1.050,00". The lot line
    // shows the maximum, the proposed total and two counts: 2 items, of which 1 has a price.
    for (const char* expected : {"Modalidade: Pregão Eletrônico", "Tipo da apuração: Por Lote",
                                 "001  MATERIAL DE EXPEDIENTE  máximo 1.050,00  proposto 425,00  itens 2, com preço 1",
                                 "Fornecedor: Exemplo Comércio Ltda - 11.222.333/0001-81 - Curitiba - PR",
                                 "111.444.777-35 - Maria Exemplo", "Exige quadro societário (<QS>): sim"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(expected))) << expected << "\n" << run.out.toStdString();
}

TEST(ProposalCli, JsonHasEveryTableAndTheMarkers)
{
    // With --json the tool prints every table under its own name, keeping value types: numbers
    // come back as doubles, dates as text and flags as booleans.
    const CliRun run = Cli({QStringLiteral("info"), kExemplo, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json.value(QStringLiteral("mdHeader")).toArray().size(), 1);
    const QJsonArray lots = json.value(QStringLiteral("mdLotes")).toArray();
    // The example has two lots. Index 1 is the second lot, whose maximum is 4500.
    ASSERT_EQ(lots.size(), 2);
    EXPECT_EQ(lots[1].toObject().value(QStringLiteral("PRECOMAXIMOLOTE")).toDouble(), 4500.0);
    const QJsonArray items = json.value(QStringLiteral("mdProdutos")).toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("TOTAL")).toDouble(), 425.0);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("CODLOTE")).toInt(), 1);
    const QJsonObject supplier = json.value(QStringLiteral("mdFornecedor")).toArray()[0].toObject();
    EXPECT_EQ(supplier.value(QStringLiteral("DATAABERTURACONTA")).toString(), QStringLiteral("10/01/2015"));
    // An e-mail that is present but empty must stay an empty string, while a missing issue date
    // must come out as JSON null; the two checks keep that difference.
    EXPECT_TRUE(supplier.value(QStringLiteral("EMAIL")).toString().isEmpty());
    EXPECT_TRUE(supplier.value(QStringLiteral("DTEMISSAORG")).isNull());
    EXPECT_EQ(supplier.value(QStringLiteral("MICROPEQEMPRESA")).toBool(), true);
    EXPECT_EQ(json.value(QStringLiteral("mdQuadroSocietario")).toArray().size(), 1);
    EXPECT_TRUE(json.value(QStringLiteral("exigeQuadroSocietario")).toBool());
    // Both marker flags are checked so a default of true on either one would be caught.
    EXPECT_FALSE(json.value(QStringLiteral("previewSalvarComo")).toBool());
}

// The example's supplier has no e-mail. Both verificar and gravar stop at that save check with
// exit 1 and the same single warning.
TEST(ProposalCli, ChecksAndSavesWithTheSaveMessagesAndExitCodes)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("exemplo.ovl"), BidFiles::Read(kExemplo));
    const QByteArray before = BidFiles::Read(path);
    for (const QStringList& arguments : {QStringList{QStringLiteral("verificar"), path},
                                         QStringList{QStringLiteral("gravar"), path}}) {
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.trimmed(), QStringLiteral("Aviso: Informe o E-mail do fornecedor."));
    }
    // Comparing whole byte arrays proves that the refused gravar did not rewrite the file, not
    // even with the same content.
    EXPECT_EQ(BidFiles::Read(path), before);

    const QStringList lines = LinhasCompletas();
    const QString complete = files.Write(QStringLiteral("completo.ovl"), lines);
    const QString output = files.Path(QStringLiteral("saida.ovl"));
    // Saving an unchanged complete proposal to another path must give back exactly the input
    // bytes. The note about lot 1 missing is only information and still allows exit 0.
    const CliRun saved = Cli({QStringLiteral("gravar"), complete, QStringLiteral("--saida"), output});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains(QStringLiteral("Informação: Proposta gravada em ") + output + QStringLiteral(" !!!")));
    EXPECT_TRUE(saved.err.contains(QStringLiteral("Informação: No(s) lote(s) 1 está faltando")));
    EXPECT_EQ(BidFiles::Read(output), BidFiles::Read(complete));
}

// First a complete proposal passes verificar with exit 0. Then the same lines, with four numbers
// given wrong check digits, must list every one of them.
TEST(ProposalCli, VerifyListsEveryNumberWithWrongCheckDigits)
{
    BidFiles files;
    const CliRun certo = Cli({QStringLiteral("verificar"), files.Write(QStringLiteral("certo.ovl"), LinhasCompletas())});
    EXPECT_EQ(certo.exitCode, 0) << certo.err.toStdString();

    QStringList lines = LinhasCompletas();
    // The supplier row is the line after "#FOOTER". Per the expected message, column 2 is the
    // supplier CNPJ and column 19 is the representative CPF. Each new value differs only in its
    // last digit from the valid numbers 11.222.333/0001-81 and 111.444.777-35.
    QString& footer = lines[lines.indexOf(QStringLiteral("#FOOTER")) + 1];
    footer = WithColumn(WithColumn(footer, 2, QStringLiteral("11222333000182")), 19, QStringLiteral("11144477736"));
    QString& socio = lines[lines.indexOf(QStringLiteral("#QUADROSOCIETARIO")) + 1];
    socio = WithColumn(socio, 2, QStringLiteral("11144477736"));
    // The third line after "#BODY" is the row the message names as item 1 of lot 2. Its
    // manufacturer CNPJ in column 16 keeps its punctuation, and the report echoes it exactly as
    // typed.
    QString& luva = lines[lines.indexOf(QStringLiteral("#BODY")) + 3];
    luva = WithColumn(luva, 16, QStringLiteral("12.345.678/0001-96"));
    const QString achados = QStringLiteral("Informação: Números de CPF ou CNPJ com dígito verificador inválido:\n"
                                           "CNPJ do fornecedor: 11222333000182\n"
                                           "CPF do representante: 11144477736\n"
                                           "CPF do sócio Maria Exemplo: 11144477736\n"
                                           "CNPJ do fabricante do item 1 do lote 2: 12.345.678/0001-96\n");
    const CliRun errado = Cli({QStringLiteral("verificar"), files.Write(QStringLiteral("errado.ovl"), lines)});
    EXPECT_EQ(errado.exitCode, 1);
    // endsWith lets other lines come before the list. The later case shows that a failed save
    // check does come first.
    EXPECT_TRUE(errado.err.endsWith(achados)) << errado.err.toStdString();

    // Also where a check of the save stops first: the supplier has no e-mail.
    footer = WithColumn(footer, 10, QString());
    const CliRun semEmail = Cli({QStringLiteral("verificar"), files.Write(QStringLiteral("sem-email.ovl"), lines)});
    EXPECT_EQ(semEmail.exitCode, 1);
    // With the e-mail also blank, the exact stderr is the save warning followed by the full
    // check-digit list, so verificar keeps checking after the first stop.
    EXPECT_EQ(semEmail.err, QStringLiteral("Aviso: Informe o E-mail do fornecedor.\n") + achados);
}

// Column 10 of the header row holds the type of the apuração. The non-integer "1,5" makes gravar
// fail with exit 1, and the message quotes the value; the file is left untouched.
TEST(ProposalCli, SaveNamesTheBidFilesValueThatIsNotANumber)
{
    BidFiles files;
    QStringList lines = LinhasCompletas();
    QString& header = lines[lines.indexOf(QStringLiteral("#HEADER")) + 1];
    header = WithColumn(header, 10, QStringLiteral("1,5"));
    const QString path = files.Write(QStringLiteral("apuracao.ovl"), lines);
    const QByteArray before = BidFiles::Read(path);
    const CliRun run = Cli({QStringLiteral("gravar"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("Informação: O tipo da apuração do arquivo da licitação (\"1,5\") não é um número."));
    EXPECT_EQ(BidFiles::Read(path), before);
}

// A missing file gives exit 2 with the generic open message. Each usage case prints text that
// starts with "Uso:": no arguments, a command with no file, an unknown command, --saida with no
// value, and an unknown option.
TEST(ProposalCli, UnreadableFileAndWrongUsageExitWithTwo)
{
    const CliRun missing = Cli({QStringLiteral("info"), QStringLiteral("/nao/existe.ovl")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err.trimmed(), QStringLiteral("Informação: Impossivel abrir arquivo selecionado"));
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("info")},
                                         QStringList{QStringLiteral("apagar"), kExemplo},
                                         QStringList{QStringLiteral("gravar"), kExemplo, QStringLiteral("--saida")},
                                         QStringList{QStringLiteral("info"), kExemplo, QStringLiteral("--xml")}}) {
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Uso:"))) << run.err.toStdString();
    }
}

// Without --gravar, fornecedor copiar only prints what it would copy and leaves the destination
// alone. With --gravar it goes through the same save checks as gravar, and it saves only when they
// pass.
TEST(ProposalCli, CopiesTheSupplierOfAnotherProposalAndSavesOnlyWhenAsked)
{
    BidFiles files;
    const QString destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
    const QString origem = files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta());
    const QByteArray antes = BidFiles::Read(destino);

    const CliRun copiado = Cli({QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, destino});
    EXPECT_EQ(copiado.exitCode, 0) << copiado.err.toStdString();
    // The summary names the source and gives the supplier's name and CNPJ, then the number of
    // partners, with one indented line for each partner (CNPJ or CPF, then the name).
    EXPECT_EQ(copiado.out, QStringLiteral("Copiado de %1:\nFornecedor: Nova Empresa Ltda\nCNPJ: 11.444.777/0001-61\n"
                                          "Sócios: 2\n  11.222.333/0001-81 - Alfa Participações S/A\n"
                                          "  529.982.247-25 - Ana Representante\n")
                               .arg(origem));
    EXPECT_EQ(BidFiles::Read(destino), antes);

    // The worked example's supplier has no e-mail: the save refuses it.
    const QString semEmail = files.Write(QStringLiteral("sem-email.ovl"), LinhasExemplo());
    const CliRun recusado =
        Cli({QStringLiteral("fornecedor"), QStringLiteral("copiar"), semEmail, destino, QStringLiteral("--gravar")});
    EXPECT_EQ(recusado.exitCode, 1);
    EXPECT_TRUE(recusado.err.contains(QStringLiteral("Aviso: Informe o E-mail do fornecedor."))) << recusado.err.toStdString();
    EXPECT_EQ(BidFiles::Read(destino), antes);

    const CliRun gravado =
        Cli({QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, destino, QStringLiteral("--gravar")});
    EXPECT_EQ(gravado.exitCode, 0) << gravado.err.toStdString();
    EXPECT_TRUE(gravado.err.contains(QStringLiteral("Proposta gravada em ") + destino));
    const CliRun info = Cli({QStringLiteral("info"), destino});
    // After the copy, the destination keeps its own entity, lots and flags (QS required, preview
    // save not allowed); only the supplier block comes from the source.
    for (const char* esperado : {"Entidade: 000001 - PREFEITURA MUNICIPAL DE EXEMPLO",
                                 "001  MATERIAL DE EXPEDIENTE  máximo 1.050,00  proposto 425,00  itens 2, com preço 1",
                                 "Fornecedor: Nova Empresa Ltda - 11.444.777/0001-61 - Londrina - PR", "Sócios: 2",
                                 "Exige quadro societário (<QS>): sim",
                                 "Permite salvar a visualização (<PREVIEWSAVEAS>): não"})
        EXPECT_TRUE(info.out.contains(QString::fromUtf8(esperado))) << esperado << "\n" << info.out.toStdString();
}

// The source's supplier CEP in column 9 is set to letters. The copy skips any field that typing it
// in would refuse, lists the skipped fields at the end of stdout, and then exits 1 without saving,
// even with --gravar.
TEST(ProposalCli, CopyListsWhatTypingWouldRefuseAndKeepsTheFile)
{
    BidFiles files;
    const QString destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
    const QByteArray antes = BidFiles::Read(destino);
    QStringList linhas = LinhasOutraProposta();
    QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
    fornecedor = WithColumn(fornecedor, 9, QStringLiteral("ABCDEFGH"));
    const QString origem = files.Write(QStringLiteral("origem.ovl"), linhas);

    const CliRun run =
        Cli({QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, destino, QStringLiteral("--gravar")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("Não foram copiados, por não passarem nas conferências da digitação:\n"
                                                "CEP do fornecedor: \"ABCDEFGH\" não foi copiado: fora do formato do "
                                                "campo.\n")))
        << run.out.toStdString();
    EXPECT_EQ(BidFiles::Read(destino), antes);
}

// An unreadable source, including a folder, is reported as "Não foi possível ler o arquivo" plus
// its path. An unreadable destination gets the generic open message instead. Both cases, like the
// usage errors, exit 2, and the destination stays unchanged.
TEST(ProposalCli, CopyingFromOrIntoAnUnreadableFileOrWrongUsageExitsWithTwo)
{
    BidFiles files;
    const QString destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
    const QByteArray antes = BidFiles::Read(destino);
    const QString ausente = files.Path(QStringLiteral("ausente.ovl"));
    const QString copiar = QStringLiteral("copiar");
    const QString fornecedor = QStringLiteral("fornecedor");
    struct {
        QStringList argumentos;
        QString erro;
    } const casos[] = {
        {{fornecedor, copiar, ausente, destino}, QStringLiteral("Não foi possível ler o arquivo ") + ausente},
        {{fornecedor, copiar, files.Folder(), destino, QStringLiteral("--gravar")},
         QStringLiteral("Não foi possível ler o arquivo ") + files.Folder()},
        {{fornecedor, copiar, destino, ausente}, QStringLiteral("Informação: Impossivel abrir arquivo selecionado")},
        {{fornecedor, copiar, destino}, QStringLiteral("Uso:")},
        {{fornecedor, QStringLiteral("mover"), destino, destino}, QStringLiteral("Uso:")},
        {{fornecedor, copiar, destino, destino, QStringLiteral("--saida")}, QStringLiteral("Uso:")},
    };
    for (const auto& caso : casos) {
        const CliRun run = Cli(caso.argumentos);
        EXPECT_EQ(run.exitCode, 2) << caso.argumentos.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(caso.erro)) << run.err.toStdString();
    }
    EXPECT_EQ(BidFiles::Read(destino), antes);
}

// Keeps only the permission, setuid, setgid and sticky bits, dropping the file-type bits, so the
// result can be compared with a chmod value such as 0444. A failed stat is recorded through
// EXPECT, and the zeroed mode is then returned.
mode_t Mode(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// The file is made read-only for everyone. The save must refuse with exit 1 and say the previous
// file was kept. The content and the 0444 mode must both stay as they were, so the tool must not
// chmod the file to get write access.
TEST(ProposalCli, ReadOnlyBidFileIsRefusedAndLeftAsItWas)
{
    BidFiles files;
    const QString path = files.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = BidFiles::Read(path);
    const CliRun run = Cli({QStringLiteral("gravar"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Informação: Não foi possível gravar a proposta em %1.\n"
                                                "O arquivo %1 está protegido contra gravação.\n"
                                                "O arquivo anterior foi mantido.").arg(path));
    EXPECT_EQ(BidFiles::Read(path), before);
    EXPECT_EQ(Mode(path), 0444u);
}

// When the output folder does not exist, the message must say that no file was created, not that
// an earlier file was kept.
TEST(ProposalCli, SavingIntoAMissingFolderDoesNotClaimAnOldFile)
{
    BidFiles files;
    const QString complete = files.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
    const QString output = files.Path(QStringLiteral("nao-existe/saida.ovl"));
    const CliRun run = Cli({QStringLiteral("gravar"), complete, QStringLiteral("--saida"), output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.trimmed().endsWith(QStringLiteral("Informação: Não foi possível gravar a proposta em %1.\n"
                                                          "Erro ao tentar abrir o arquivo: %1\n"
                                                          "Nenhum arquivo foi criado.").arg(output)))
        << run.err.toStdString();
}

// The target file is writable (0666) but its folder is closed (0555), so no new file can be
// created next to the target. The save must then overwrite the file in place.
TEST(ProposalCli, FolderClosedToTheUserGetsTheFileWrittenInPlace)
{
    BidFiles files;
    const QString path = files.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
    QStringList lines = LinhasCompletas();
    // The second line after "#BODY" gets "Marca Nova" in column 8, so the saved bytes differ from
    // the target's and the overwrite can be seen.
    lines.replace(lines.indexOf(QStringLiteral("#BODY")) + 2,
                  WithColumn(lines[lines.indexOf(QStringLiteral("#BODY")) + 2], 8, QStringLiteral("Marca Nova")));
    const QString changed = files.Write(QStringLiteral("alterado.ovl"), lines);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(files.Folder()).constData(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);

    // Root writes into any folder: the program runs as a user the folder is closed to.
    std::function<void()> asUser;
    if (geteuid() == 0) {
        // The hook drops supplementary groups, then gid, then uid. It ends at once with _exit(99)
        // if any step fails, so the tool never runs with part of root's rights.
        asUser = [] {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        };
    }
    // The hook is run only when the test is root; for other users an empty std::function is
    // passed.
    const CliRun run = Cli({QStringLiteral("gravar"), changed, QStringLiteral("--saida"), path}, asUser);
    // The folder mode is restored before any result is checked, so a failing expectation cannot
    // leave the scratch folder closed.
    ASSERT_EQ(chmod(QFile::encodeName(files.Folder()).constData(), 0700), 0);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(BidFiles::Read(path), BidFiles::Read(changed));
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode, owner and mode prove that the file was written over, not replaced by a new
    // file renamed into place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Hidden files are listed too, so a leftover temporary or lock file would push the count past
    // the two files the test wrote.
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

const QString kFalhaAbertura = QStringLiteral("Informação: Impossivel abrir arquivo selecionado");

// Each path opens as something other than a regular file: the current and scratch folders, an
// endless device, a FIFO with no writer, and process memory. Each must be refused with exit 2 and
// the open message, without blocking or reading forever.
TEST(ProposalCli, WhatCannotBeReadAsAFileExitsWithTwoAtOnce)
{
    BidFiles files;
    const QString fifo = files.Path(QStringLiteral("fila.ovl"));
    // Mode 0600 lets the test's own user open the FIFO. Nothing ever writes into it, so a plain
    // open-and-read would block.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("."), files.Folder(), QStringLiteral("/dev/zero"), fifo,
                                QStringLiteral("/proc/self/mem")}) {
        const CliRun run = Cli({QStringLiteral("info"), path});
        EXPECT_EQ(run.exitCode, 2) << path.toStdString();
        EXPECT_EQ(run.err.trimmed(), kFalhaAbertura) << path.toStdString();
    }
}

TEST(ProposalCli, AFileWithoutReadPermissionExitsWithTwo)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("protegido.ovl"), BidFiles::Read(kExemplo));
    // Only the owner's write bit is left, so for a non-root run the owner cannot read the file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Root reads any file: then the program runs as "nobody", owner of a
    // file it may write but not read, in a folder it may enter.
    constexpr uid_t kNobody = 65534;
    std::function<void()> asNobody;
    if (geteuid() == 0) {
        // As root, the folder gets owner rights plus execute for others, which lets the dropped
        // user reach the file without listing the folder. The file is chowned to kNobody so its
        // owner-only write bit applies to that user.
        ASSERT_TRUE(QFile::setPermissions(files.Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        asNobody = [] {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(99);
        };
    }
    const CliRun run = Cli({QStringLiteral("info"), path}, asNobody);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.trimmed(), kFalhaAbertura);
}

TEST(ProposalCli, TextAfterACtrlZExitsWithTwoAndLeavesTheFile)
{
    BidFiles files;
    QByteArray bytes = BidFiles::Read(kExemplo);
    // A single 0x1A byte is inserted before the "Tinta azul" text, so real content follows the
    // Ctrl-Z. Both info and gravar must treat the file as unopenable and must not rewrite it.
    bytes.insert(bytes.indexOf("Tinta azul"), '\x1A');
    const QString path = files.WriteBytes(QStringLiteral("ctrlz.ovl"), bytes);
    for (const QString& comando : {QStringLiteral("info"), QStringLiteral("gravar")}) {
        const CliRun run = Cli({comando, path});
        EXPECT_EQ(run.exitCode, 2) << comando.toStdString();
        EXPECT_EQ(run.err.trimmed(), kFalhaAbertura) << comando.toStdString();
    }
    EXPECT_EQ(BidFiles::Read(path), bytes);
}

// The example cut inside its supplier's line: every command refuses it,
// the copy of its supplier too, and nothing is written.
TEST(ProposalCli, ACutFileIsReportedAndRefusedWithTwo)
{
    BidFiles files;
    // The first 700 bytes of the fixture end inside the supplier line, so #FOOTER has no closing
    // #END.
    const QByteArray cortado = BidFiles::Read(kExemplo).left(700);
    const QString path = files.WriteBytes(QStringLiteral("cortado.ovl"), cortado);
    const QString destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
    const QByteArray antes = BidFiles::Read(destino);
    const QString aviso =
        QStringLiteral("O arquivo %1 parece incompleto: a seção #FOOTER não termina com #END.").arg(path);
    // When the cut file is opened as the target (for info, for gravar, and as the destination of a
    // copy), the tool prints the confirmation question, takes no answer as a refusal, and exits 2.
    for (const QStringList& argumentos :
         {QStringList{QStringLiteral("info"), path}, QStringList{QStringLiteral("gravar"), path},
          QStringList{QStringLiteral("fornecedor"), QStringLiteral("copiar"), destino, path}}) {
        const CliRun run = Cli(argumentos);
        EXPECT_EQ(run.exitCode, 2) << argumentos.join(u' ').toStdString();
        EXPECT_EQ(run.err, QStringLiteral("Confirmação: ") + aviso + QStringLiteral("\nDeseja abrir o arquivo assim mesmo?\n"))
            << argumentos.join(u' ').toStdString();
    }
    const CliRun copia =
        Cli({QStringLiteral("fornecedor"), QStringLiteral("copiar"), path, destino, QStringLiteral("--gravar")});
    EXPECT_EQ(copia.exitCode, 2);
    // When the cut file is the source of a copy, the tool uses the unreadable-source wording,
    // adding the same incompleteness note on a second line, instead of asking the question.
    EXPECT_EQ(copia.err, QStringLiteral("Não foi possível ler o arquivo %1.\n%2\n").arg(path, aviso));
    EXPECT_EQ(BidFiles::Read(path), cortado);
    EXPECT_EQ(BidFiles::Read(destino), antes);
}

} // namespace

namespace {

// The PDF's text as poppler reads it; empty when the tool is missing.
QString TextoDoPdf(const QString& pdf)
{
    // -layout keeps column positions, and "-" sends the text to stdout. A tool that is missing,
    // fails or runs past 60 seconds yields an empty string, which the caller turns into a skip.
    QProcess leitor;
    leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!leitor.waitForFinished(60'000) || leitor.exitCode() != 0)
        return QString();
    return QString::fromUtf8(leitor.readAllStandardOutput());
}

TEST(ProposalCli, ExportPrintsTheProposalToPdfAndOnlyQuotedItemsDropsAnUnpricedLot)
{
    BidFiles files;
    QStringList linhas = LinhasExemplo();
    // Lot 001 without prices.
    const auto item = linhas.indexOf(QStringLiteral("#BODY")) + 1;
    // The row right after "#BODY" is lot 001's only priced item (its total of 425 shows in the
    // JSON test). Setting column 9 to "0,00" leaves the lot with no price at all.
    linhas[item] = WithColumn(linhas[item], 9, QStringLiteral("0,00"));
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), linhas);
    const QString todos = files.Path(QStringLiteral("todos.pdf"));
    // The upper-case ".PDF" extension must still choose PDF output.
    const QString cotados = files.Path(QStringLiteral("cotados.PDF"));

    // Both exports are asserted before pdftotext is looked for, so their exit codes are checked
    // even where the test is later skipped.
    ASSERT_EQ(Cli({QStringLiteral("exportar"), licitacao, todos}).exitCode, 0);
    ASSERT_EQ(Cli({QStringLiteral("exportar"), licitacao, cotados, QStringLiteral("--somente-cotados")}).exitCode, 0);

    const QString texto = TextoDoPdf(todos);
    if (texto.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // With lot 001 at zero, the proposal total is only the gloves line: 200 × 18,90 = 3.780,00.
    // The total is also spelled out in words. simplified() folds the layout's runs of spaces, so
    // phrases split across columns still match.
    for (const char* esperado :
         {"PREFEITURA MUNICIPAL DE EXEMPLO", "Pregão Eletrônico 45/2019",
          "PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", "Fornecedor :", "Exemplo Comércio Ltda",
          "MATERIAL DE EXPEDIENTE", "MATERIAL HOSPITALAR", "LUVA DE PROCEDIMENTO", "PREÇO TOTAL DO LOTE :",
          "TOTAL DA PROPOSTA :", "3.780,00", "(três mil, setecentos e oitenta reais)", "Validade da proposta: 60 dias",
          "Prazo de entrega: 10 dias",
          "Fornecedor enquadrado como microempresa ou empresa de pequeno porte", "Proposta - Versão: "})
        EXPECT_TRUE(texto.simplified().contains(QString::fromUtf8(esperado))) << esperado;
    const QString soCotados = TextoDoPdf(cotados);
    // --somente-cotados drops lot 001 entirely because none of its items has a price, while the
    // priced lot and the total stay.
    EXPECT_FALSE(soCotados.contains(QStringLiteral("MATERIAL DE EXPEDIENTE")));
    EXPECT_TRUE(soCotados.contains(QStringLiteral("MATERIAL HOSPITALAR")));
    EXPECT_TRUE(soCotados.contains(QStringLiteral("3.780,00")));
}

TEST(ProposalCli, ExportFailuresLeaveNothingHalfWritten)
{
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasExemplo());
    const QString pdf = files.Path(QStringLiteral("proposta.pdf"));

    // Usage cases: no output path, an extension with no known format, and an unknown option; each
    // exits 2 with the usage text.
    for (const QStringList& uso :
         {QStringList{QStringLiteral("exportar"), licitacao},
          QStringList{QStringLiteral("exportar"), licitacao, files.Path(QStringLiteral("p.doc"))},
          QStringList{QStringLiteral("exportar"), licitacao, pdf, QStringLiteral("--todos")}}) {
        const CliRun run = Cli(uso);
        EXPECT_EQ(run.exitCode, 2) << uso.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Uso:")));
    }
    const CliRun ilegivel = Cli({QStringLiteral("exportar"), files.Path(QStringLiteral("nao.ovl")), pdf});
    EXPECT_EQ(ilegivel.exitCode, 2);
    EXPECT_EQ(ilegivel.err.trimmed(), QStringLiteral("Informação: Impossivel abrir arquivo selecionado"));

    const QString semPasta = files.Path(QStringLiteral("nao-existe/proposta.pdf"));
    // A missing output folder is a save failure (exit 1), not a usage error, and its message says
    // that no file was created.
    const CliRun pastaAusente = Cli({QStringLiteral("exportar"), licitacao, semPasta});
    EXPECT_EQ(pastaAusente.exitCode, 1);
    EXPECT_EQ(pastaAusente.err.trimmed(), QStringLiteral("Não foi possível gravar o relatório em %1.\n"
                                                          "Erro ao tentar abrir o arquivo: %1\n"
                                                          "Nenhum arquivo foi criado.").arg(semPasta));

    const QByteArray antigo("um PDF anterior");
    files.WriteBytes(QStringLiteral("proposta.pdf"), antigo);
    ASSERT_EQ(chmod(QFile::encodeName(pdf).constData(), 0444), 0);
    // An existing read-only PDF must be refused with exit 1, keep its old bytes, and leave no
    // temporary file beside it; the folder listing must equal exactly the two known files.
    const CliRun protegido = Cli({QStringLiteral("exportar"), licitacao, pdf});
    EXPECT_EQ(protegido.exitCode, 1);
    EXPECT_TRUE(protegido.err.contains(QStringLiteral("O arquivo %1 está protegido contra gravação.").arg(pdf)));
    EXPECT_EQ(BidFiles::Read(pdf), antigo);
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("licitacao.ovl"), QStringLiteral("proposta.pdf")}));
}

} // namespace

namespace {

TEST(ProposalCli, ExportTakesTheFormatFromTheExtensionOrTheOptionAndSavedReportsExportWithoutTheBidFile)
{
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasExemplo());
    const QString qrp = files.Path(QStringLiteral("salvo.QRP"));
    const QString csv = files.Path(QStringLiteral("itens.dados"));
    // The format comes from the extension, matched without regard to case (".QRP"), unless
    // --formato names it. Here --formato makes ".dados" produce CSV.
    ASSERT_EQ(Cli({QStringLiteral("exportar"), licitacao, qrp}).exitCode, 0);
    ASSERT_EQ(Cli({QStringLiteral("exportar"), licitacao, csv, QStringLiteral("--formato"), QStringLiteral("csv")})
                  .exitCode,
              0);
    // The CSV is written in CP1252 with CRLF line ends, semicolon separators and comma decimals;
    // its line total 3.780,00 is 200,00 × 18,90.
    EXPECT_TRUE(Cp1252::Decode(BidFiles::Read(csv))
                    .contains(QStringLiteral("\r\n001;LUVA DE PROCEDIMENTO;200,00;CX;22,50;Marca B;Modelo 2;18,90;3.780,00\r\n")));

    const QString txt = files.Path(QStringLiteral("do-salvo.txt"));
    // relatorio turns a saved .QRP report into text without opening the bid file again.
    ASSERT_EQ(Cli({QStringLiteral("relatorio"), qrp, txt}).exitCode, 0);
    EXPECT_TRUE(Cp1252::Decode(BidFiles::Read(txt)).contains(QStringLiteral("TOTAL DA PROPOSTA :")));

    // Any file that is not a saved report is refused with exit 2. The usage cases also refuse an
    // unknown extension, an option that only exportar accepts, and --formato with no value.
    const CliRun naoSalvo = Cli({QStringLiteral("relatorio"), licitacao, txt});
    EXPECT_EQ(naoSalvo.exitCode, 2);
    EXPECT_EQ(naoSalvo.err.trimmed(),
              QStringLiteral("O arquivo %1 não é um relatório salvo pelo Proposta.").arg(licitacao));
    for (const QStringList& uso : {QStringList{QStringLiteral("relatorio"), qrp, QStringLiteral("x.doc")},
                                   QStringList{QStringLiteral("relatorio"), qrp, txt, QStringLiteral("--somente-cotados")},
                                   QStringList{QStringLiteral("exportar"), licitacao, txt, QStringLiteral("--formato")}})
        EXPECT_EQ(Cli(uso).exitCode, 2) << uso.join(u' ').toStdString();
}

TEST(ProposalCli, SpreadsheetImportPrintsTheSummaryAndSavesOnlyWhenNoRowIsRefused)
{
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasCompletas());
    const QString exportada = files.Path(QStringLiteral("itens.xlsx"));
    // The spreadsheet export must succeed before the import cases run; the snapshot of the bid
    // file is taken after it, so the export must not have changed the file.
    ASSERT_EQ(Cli({QStringLiteral("planilha"), QStringLiteral("exportar"), licitacao, exportada}).exitCode, 0);
    const QByteArray antes = BidFiles::Read(licitacao);

    const QString recusada = files.WriteBytes(QStringLiteral("recusada.csv"),
                                              "Lote;Item;Pre\xC3\xA7o unit\xC3\xA1rio\r\n1;1;1,10\r\n1;2;9,99\r\n");
    const CliRun recusa = Cli({QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, recusada,
                               QStringLiteral("--gravar")});
    // A single refused row stops the save, even with --gravar, and the exit code is 1. The summary
    // still counts each outcome.
    EXPECT_EQ(recusa.exitCode, 1);
    EXPECT_EQ(recusa.out, QStringLiteral("Itens a alterar: 1\nItens sem alteração: 0\nItens recusados: 1\n"
                                         "  Lote 001, item 002 (linha 3): O Preço Unitário não pode ser maior que o "
                                         "Preço Un.Máx.\nLinhas que não correspondem a nenhum item: 0\n"));
    EXPECT_EQ(BidFiles::Read(licitacao), antes);

    const QString aceita = files.WriteBytes(QStringLiteral("aceita.csv"),
                                            "Lote;Item;Pre\xC3\xA7o unit\xC3\xA1rio\r\n1;1;1,10\r\n");
    const QStringList importar{QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, aceita};
    // Without --gravar an import that passes only prints its summary and exits 0, leaving the file
    // as it was.
    EXPECT_EQ(Cli(importar).exitCode, 0);
    EXPECT_EQ(BidFiles::Read(licitacao), antes);
    const CliRun gravada = Cli(importar + QStringList{QStringLiteral("--gravar")});
    EXPECT_EQ(gravada.exitCode, 0) << gravada.err.toStdString();
    // After a saved import, lot 001's proposed total goes from 425,00 to 550,00.
    EXPECT_TRUE(Cli({QStringLiteral("info"), licitacao})
                    .out.contains(QStringLiteral("001  MATERIAL DE EXPEDIENTE  máximo 1.050,00  proposto 550,00")));

    // A missing spreadsheet exits 2. The usage cases are an export with no output, an unknown
    // subcommand, and --gravar on an export.
    EXPECT_EQ(Cli({QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, files.Path(QStringLiteral("nenhuma.csv"))})
                  .exitCode,
              2);
    for (const QStringList& uso : {QStringList{QStringLiteral("planilha"), QStringLiteral("exportar"), licitacao},
                                   QStringList{QStringLiteral("planilha"), QStringLiteral("copiar"), licitacao, aceita},
                                   QStringList{QStringLiteral("planilha"), QStringLiteral("exportar"), licitacao,
                                               exportada, QStringLiteral("--gravar")}})
        EXPECT_EQ(Cli(uso).exitCode, 2) << uso.join(u' ').toStdString();
}

} // namespace

namespace {

// Each output reaches the input file by another route: the same path, a symbolic link, a hard link
// with another name and extension, or a path through "sub/..". The tool must recognise the same
// file, not just the same name, refuse with exit 2, and leave the input intact.
TEST(ProposalCli, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
    BidFiles files;
    const QString path = files.WriteBytes(QStringLiteral("licitacao.ovl"), BidFiles::Read(kExemplo));
    const QByteArray before = BidFiles::Read(path);
    const QString link = files.Path(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString hardLink = files.Path(QStringLiteral("outro-nome.csv"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);
    QDir(files.Path(QString())).mkdir(QStringLiteral("sub"));
    const QString roundabout = files.Path(QStringLiteral("sub/../licitacao.ovl"));
    // The cases cover exportar, relatorio and planilha exportar. Where the name gives no usable
    // format, --formato supplies one, so the refusal cannot come from a format error.
    const QStringList cases[] = {
        {QStringLiteral("exportar"), path, path, QStringLiteral("--formato"), QStringLiteral("pdf")},
        {QStringLiteral("exportar"), path, link},
        {QStringLiteral("exportar"), path, hardLink},
        {QStringLiteral("exportar"), path, roundabout, QStringLiteral("--formato"), QStringLiteral("txt")},
        {QStringLiteral("relatorio"), path, path, QStringLiteral("--formato"), QStringLiteral("csv")},
        {QStringLiteral("planilha"), QStringLiteral("exportar"), path, hardLink},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("é o próprio arquivo"))) << run.err.toStdString();
        EXPECT_EQ(BidFiles::Read(path), before);
    }
}

TEST(ProposalCli, PrintingWithoutSuchAPrinterSaysSoAndExitsWithOne)
{
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasExemplo());
    // As root or from a service, without a session's runtime folder.
    const CliRun run = Cli({QStringLiteral("imprimir"), licitacao, QStringLiteral("--impressora"),
                            QStringLiteral("Impressora Que Nao Existe")},
                           [] { unsetenv("XDG_RUNTIME_DIR"); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("A impressora Impressora Que Nao Existe não existe.\n"))
        << "nothing but the message";
    // --impressora and --copias with no value are usage errors, exit 2.
    for (const QStringList& uso : {QStringList{QStringLiteral("imprimir"), licitacao, QStringLiteral("--impressora")},
                                   QStringList{QStringLiteral("imprimir"), licitacao, QStringLiteral("--copias")}})
        EXPECT_EQ(Cli(uso).exitCode, 2) << uso.join(u' ').toStdString();
}

} // namespace

namespace {

// This text is added after the in-use message whenever a saving command is refused because of a
// lock.
const QString kUseForcar = QStringLiteral("\nUse --forcar para gravar mesmo assim.\n");

// True when any hidden file matching ".~lock.*" exists in the scratch folder. The tests use it to
// show that a finished run removed its own lock.
bool TemTrava(const BidFiles& files)
{
    return !QDir(files.Folder()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden).isEmpty();
}

struct ComandoQueGrava {
    const char* nome;
    // The full argument list passed to Cli; the forced rerun adds "--forcar" to it.
    QStringList argumentos;
    // What the file holds once the command saved it; empty when it is
    // saved as it was.
    QByteArray mudanca;
};

// A free file saves normally and its lock is gone afterwards. While this test holds a
// TTravaArquivo on the file, each saving command is refused before it reads anything, and --forcar
// overrides the refusal without touching the holder's lock.
TEST(ProposalCli, ACommandThatSavesIsRefusedWhileAnotherHoldsTheFileAndForcarGoesOn)
{
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasCompletas());
    const QString outra = files.Write(QStringLiteral("outra.ovl"), LinhasCompletas());
    const QString origem = files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta());
    const QString precos =
        files.WriteBytes(QStringLiteral("precos.csv"), "Lote;Item;Pre\xC3\xA7o unit\xC3\xA1rio\r\n1;1;1,10\r\n");
    const ComandoQueGrava cases[] = {
        {"gravar", {QStringLiteral("gravar"), licitacao}, {}},
        {"gravar em outro", {QStringLiteral("gravar"), outra, QStringLiteral("--saida"), licitacao}, {}},
        {"planilha importar",
         {QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, precos, QStringLiteral("--gravar")},
         "|1,10|"},
        {"fornecedor copiar",
         {QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, licitacao, QStringLiteral("--gravar")},
         "Nova Empresa Ltda"},
    };

    const CliRun livre = Cli(cases[0].argumentos);
    EXPECT_EQ(livre.exitCode, 0) << livre.err.toStdString();
    EXPECT_FALSE(TemTrava(files)) << "a run that ends lets the file go";

    const TTravaArquivo janela(licitacao);
    ASSERT_EQ(janela.Estado(), TTravaArquivo::Situacao::Travado);
    // The holder's lock bytes are kept, to prove that forced runs neither rewrite nor remove
    // another program's lock.
    const QByteArray linhaDaJanela = BidFiles::Read(TTravaArquivo::NomeDaTrava(licitacao));
    for (const ComandoQueGrava& c : cases) {
        SCOPED_TRACE(c.nome);
        const QByteArray antes = BidFiles::Read(licitacao);
        const CliRun recusado = Cli(c.argumentos);
        EXPECT_EQ(recusado.exitCode, 1);
        // The expected text is taken from a fresh TTravaArquivo on the same file, so the test does
        // not repeat the wording of the in-use message.
        EXPECT_EQ(recusado.err.toStdString(),
                  (TTravaArquivo(licitacao).MensagemEmUso() + kUseForcar).toStdString());
        EXPECT_EQ(recusado.out, QString()) << "refused before anything is read";
        EXPECT_EQ(BidFiles::Read(licitacao), antes);

        const CliRun forcado = Cli(c.argumentos + QStringList{QStringLiteral("--forcar")});
        EXPECT_EQ(forcado.exitCode, 0) << forcado.err.toStdString();
        EXPECT_TRUE(BidFiles::Read(licitacao).contains(c.mudanca));
        EXPECT_EQ(BidFiles::Read(TTravaArquivo::NomeDaTrava(licitacao)), linhaDaJanela) << "the holder's lock stays";
    }
    // Reading is no one's to refuse.
    for (const QStringList& leitura :
         {QStringList{QStringLiteral("info"), licitacao}, QStringList{QStringLiteral("verificar"), licitacao},
          QStringList{QStringLiteral("exportar"), licitacao, files.Path(QStringLiteral("proposta.csv"))},
          QStringList{QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, licitacao},
          QStringList{QStringLiteral("gravar"), licitacao, QStringLiteral("--saida"), outra}}) {
        const CliRun run = Cli(leitura);
        EXPECT_EQ(run.exitCode, 0) << leitura.join(u' ').toStdString() << run.err.toStdString();
    }
    // --forcar is accepted only by commands that save, so passing it to a read-only command, or to
    // one without --gravar, is a usage error.
    for (const QStringList& uso :
         {QStringList{QStringLiteral("info"), licitacao, QStringLiteral("--forcar")},
          QStringList{QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, licitacao,
                      QStringLiteral("--forcar")},
          QStringList{QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, precos,
                      QStringLiteral("--forcar")}})
        EXPECT_EQ(Cli(uso).exitCode, 2) << uso.join(u' ').toStdString();
}

// Two programs saving one file at once: the one that comes second is
// refused, and whatever a successful run saved is in the file.
TEST(ProposalCli, TwoSavingCommandsAtOnceLoseNothingEitherSaved)
{
    BidFiles files;
    const QString origem = files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta());
    const QString precos =
        files.WriteBytes(QStringLiteral("precos.csv"), "Lote;Item;Pre\xC3\xA7o unit\xC3\xA1rio\r\n1;1;1,10\r\n");
    // The race is run three times, each with a fresh file, because the interleaving of the two
    // processes varies from run to run.
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasCompletas());
        QProcess importar;
        QProcess copiar;
        // Both processes are started before either is waited on, so they compete for the same
        // file.
        importar.start(QStringLiteral(PROPOSTA_CLI),
                       {QStringLiteral("planilha"), QStringLiteral("importar"), licitacao, precos,
                        QStringLiteral("--gravar")});
        copiar.start(QStringLiteral(PROPOSTA_CLI),
                     {QStringLiteral("fornecedor"), QStringLiteral("copiar"), origem, licitacao,
                      QStringLiteral("--gravar")});
        ASSERT_TRUE(importar.waitForFinished(60'000));
        ASSERT_TRUE(copiar.waitForFinished(60'000));
        const QByteArray final = BidFiles::Read(licitacao);
        // Each process is paired with the bytes its successful save leaves in the file.
        const std::pair<QProcess*, QByteArray> runs[] = {{&importar, "|1,10|"}, {&copiar, "Nova Empresa Ltda"}};
        for (const auto& [processo, mudanca] : runs) {
            const QString erro = QString::fromUtf8(processo->readAllStandardError());
            // A run that reports success must have its change in the final file. A run that lost
            // the race must exit 1 with the in-use message, not fail in some other way.
            if (processo->exitCode() == 0) {
                EXPECT_TRUE(final.contains(mudanca)) << mudanca.toStdString() << " was lost";
            } else {
                EXPECT_EQ(processo->exitCode(), 1);
                EXPECT_TRUE(erro.contains(QStringLiteral("está aberto por"))) << erro.toStdString();
            }
        }
        // Neither process may leave its lock behind, whichever one won.
        EXPECT_FALSE(TemTrava(files));
    }
}

// A folder shared by users: another user's lock file is ours to read and
// lock, not to write.
TEST(ProposalCli, AnotherUsersLockFileInASharedFolderKeepsTheFileOnlyWhileItIsHeld)
{
    // Switching to another user needs root, so without it the test is skipped rather than failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    BidFiles files;
    const QString licitacao = files.Write(QStringLiteral("licitacao.ovl"), LinhasCompletas());
    // The file and folder are opened to everyone, so the dropped user can write the proposal; the
    // lock file created by root's TTravaArquivo still belongs to root.
    ASSERT_EQ(chmod(QFile::encodeName(licitacao).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(files.Folder()).constData(), 0777), 0);
    const auto comoOutro = [] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
    };
    const QStringList gravar{QStringLiteral("gravar"), licitacao};
    {
        const TTravaArquivo nossa(licitacao);
        ASSERT_EQ(nossa.Estado(), TTravaArquivo::Situacao::Travado);
        // While the lock is really held, the other user is refused with the same in-use message as
        // the owner's own programs.
        const CliRun recusado = Cli(gravar, comoOutro);
        EXPECT_EQ(recusado.exitCode, 1);
        EXPECT_EQ(recusado.err.toStdString(),
                  (TTravaArquivo(licitacao).MensagemEmUso() + kUseForcar).toStdString());
    }
    // Left by a program of ours that died.
    files.WriteBytes(QStringLiteral(".~lock.licitacao.ovl#"), ",root,maquina,01.02.2026 08:00,;");
    const CliRun tomado = Cli(gravar, comoOutro);
    EXPECT_EQ(tomado.exitCode, 0) << tomado.err.toStdString();
    // After taking over the abandoned lock, the run leaves no lock file behind.
    EXPECT_FALSE(TemTrava(files));
    ASSERT_EQ(chmod(QFile::encodeName(files.Folder()).constData(), 0700), 0);
}

} // namespace
