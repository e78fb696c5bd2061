/*
 * Runs proposta-cli and the window program as child processes and checks their help, version and
 * usage-error answers: the text, the stream it goes to, and the exit code. Cli and Executar return
 * the exit code along with stdout and stderr as text. The CLI tests pin the help's command list
 * and sections, the GNU-form version lines, and one exact two-line message for every malformed
 * call. The window test checks that help and version are answered with no display.
 */
#include "app/ProcessoCli.h"

#include "Versao.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The whole stderr expected for every usage error; the comparison is exact, so any extra line or
// different wording fails.
const QString kUsoIncorreto = QStringLiteral("Uso: proposta-cli COMANDO [ARGUMENTO...]\n"
                                             "Tente 'proposta-cli --help' para mais informações.\n");

TEST(AjudaCli, HelpOnStdoutListsEveryCommandTheDispatcherKnows)
{
    // The long and the short spelling must give the same help.
    for (const char* pedido : {"--help", "-h"}) {
        const CliRun run = Cli({QString::fromLatin1(pedido)});
        EXPECT_EQ(run.exitCode, 0) << pedido;
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Uso: proposta-cli COMANDO"))) << run.out.toStdString();
        // Each command must begin an indented line, after a newline and two spaces, so a mention
        // inside another sentence does not count.
        for (const char* comando : {"info ARQUIVO", "verificar ARQUIVO", "gravar ARQUIVO", "exportar ARQUIVO",
                                    "relatorio RELATORIO.qrp", "imprimir ARQUIVO", "planilha exportar ARQUIVO",
                                    "planilha importar ARQUIVO", "fornecedor copiar ORIGEM",
                                    "historico importar ARQUIVO", "historico listar", "historico sugerir ARQUIVO",
                                    "assinar ARQUIVO", "verificar-assinatura ARQUIVO"})
            EXPECT_TRUE(run.out.contains(QStringLiteral("\n  ") + QString::fromLatin1(comando))) << comando;
        // The manual's name has no newlines around it, so it may appear anywhere in the help.
        for (const char* secao : {"\nComandos:\n", "\nOpções gerais:\n", "\nSaída:\n", "man proposta-cli"})
            EXPECT_TRUE(run.out.contains(QString::fromUtf8(secao))) << secao;
    }
}

// The first line names the program, the package and the version; then the
// copyright, the licence and the warranty, as GNU programs write them.
TEST(AjudaCli, VersionInTheGnuForm)
{
    const CliRun run = Cli({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty());
    const QStringList linhas = run.out.split(QLatin1Char('\n'));
    // At least five pieces are required after the split, though only four are compared, and the
    // fourth only by its opening words.
    ASSERT_GE(linhas.size(), 5) << run.out.toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("proposta-cli (Proposta) ") + QString::fromLatin1(kNumeroVersao));
    EXPECT_EQ(linhas[1], QStringLiteral("Copyright (C) 2026 Equipe Proposta"));
    EXPECT_EQ(linhas[2], QStringLiteral("Licença GPLv3+: GNU GPL versão 3 ou posterior <https://gnu.org/licenses/gpl.html>"));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("Este é um software livre")));
}

TEST(AjudaCli, UsageErrorsAreShortOnStderrWithExit2)
{
    const QString arquivo = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");
    // Each call is malformed in its own way: no arguments, an unknown command or option, a command
    // lacking its file, or a call left incomplete. All of them must give the same message and exit
    // 2.
    const QList<QStringList> usos = {
        {},
        {QStringLiteral("desconhecido"), arquivo},
        {QStringLiteral("--ajuda")},
        {QStringLiteral("info")},
        {QStringLiteral("info"), arquivo, QStringLiteral("--desconhecida")},
        {QStringLiteral("gravar"), arquivo, QStringLiteral("--saida")},
        {QStringLiteral("planilha"), QStringLiteral("exportar"), arquivo},
        {QStringLiteral("historico"), QStringLiteral("listar"), QStringLiteral("--limite")},
        {QStringLiteral("assinar"), arquivo, QStringLiteral("--p7s")},
    };
    for (const QStringList& uso : usos) {
        const CliRun run = Cli(uso);
        EXPECT_EQ(run.exitCode, 2) << uso.join(u' ').toStdString();
        // A usage error writes nothing to stdout.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(run.err, kUsoIncorreto) << uso.join(u' ').toStdString();
    }
}

// Answered without a display: no window is made for them.
TEST(AjudaJanela, HelpAndVersionWithoutAWindow)
{
    // Every variable that could point to a display is removed from the test's environment, and
    // then xcb is forced. With no display to open, making a window would fail instead of printing.
    QProcessEnvironment semTela = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        semTela.remove(QString::fromLatin1(variavel));
    semTela.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    const CliRun ajuda = Executar(QStringLiteral(PROPOSTA_JANELA), {QStringLiteral("--help")}, {}, semTela);
    EXPECT_EQ(ajuda.exitCode, 0) << ajuda.err.toStdString();
    // The window program's usage names an optional .ovl file instead of a command.
    EXPECT_TRUE(ajuda.out.startsWith(QStringLiteral("Uso: proposta [ARQUIVO.ovl]\n"))) << ajuda.out.toStdString();
    EXPECT_TRUE(ajuda.out.contains(QStringLiteral("--version"))) << ajuda.out.toStdString();

    const CliRun versao = Executar(QStringLiteral(PROPOSTA_JANELA), {QStringLiteral("--version")}, {}, semTela);
    EXPECT_EQ(versao.exitCode, 0) << versao.err.toStdString();
    // The newline right after the number shows that the version line ends there.
    EXPECT_TRUE(versao.out.startsWith(QStringLiteral("proposta (Proposta) ") + QString::fromLatin1(kNumeroVersao)
                                      + QLatin1Char('\n')))
        << versao.out.toStdString();
}

} // namespace
