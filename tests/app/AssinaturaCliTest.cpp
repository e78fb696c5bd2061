/*
 * Drives proposta-cli's assinar and verificar-assinatura commands as child processes on files the
 * fixtures create, then checks exit codes, messages and what is left on disk. Signing uses a
 * certificate file from AssinaturaFixture, or a token from TokenFixture in the last test. The
 * outputs are checked in-process with VerificarPdf and VerificarArquivo, and once with
 * VerificarComOpenssl. The cases cover a valid signature spoilt by one appended byte, passwords
 * from a file or from the environment, refusals that leave no output, usage errors, devices and
 * pipes named as files, sparse files far larger than memory, and when existing outputs and links
 * may be replaced.
 */
#include "assinatura/AssinaturaFixture.h"
#include "assinatura/TokenFixture.h"

#include "AssinaturaDoArquivo.h"
#include "AssinaturaPdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// The exit code with stdout and stderr, both decoded as UTF-8.
struct Execucao {
    int codigo;
    QString saida;
    QString erros;
};

// proposta-cli with these variables added to the environment.
Execucao Cli(const QStringList& argumentos, const QList<std::pair<QString, QString>>& variaveis = {})
{
    // Starts from the test's own environment; insert replaces any variable that is already set.
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const auto& [nome, valor] : variaveis)
        ambiente.insert(nome, valor);
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(PROPOSTA_CLI), argumentos);
    // Waits up to a minute. A hung child fails the test, and whatever it printed is still
    // returned.
    EXPECT_TRUE(processo.waitForFinished(60'000));
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

QByteArray Conteudo(const QString& arquivo)
{
    QFile file(arquivo);
    // A missing or unreadable file gives an empty array, so the content comparisons fail instead
    // of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AssinaturaCli : public AssinaturaFixture {
protected:
    // Each test works on its own copy of the example bid file, because signing writes a .p7s
    // beside it and one test appends to it. The password file ends with a newline, which the CLI
    // accepts.
    void SetUp() override
    {
        proposta_ = Caminho("proposta.ovl");
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl"), proposta_));
        senha_ = Gravar("senha.txt", "segredo\n");
    }

    QString proposta_;
    QString senha_;
};

TEST_F(AssinaturaCli, SignsThePdfAndTheBidFileThatVerificarAssinaturaThenChecks)
{
    const QString pdf = Caminho("proposta.pdf");
    // --pdf names the signed PDF to write, and --p7s asks for a separate signature of the bid
    // file; one call makes both.
    const Execucao assinar = Cli({QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1(),
                                  QStringLiteral("--senha-arquivo"), senha_, QStringLiteral("--pdf"), pdf,
                                  QStringLiteral("--p7s")});
    ASSERT_EQ(assinar.codigo, 0) << assinar.erros.toStdString();
    for (const char* esperado : {"Titular: EMPRESA DE TESTE LTDA", "CNPJ: 11.222.333/0001-81", "PDF assinado: ",
                                 "Assinatura do arquivo: "})
        EXPECT_TRUE(assinar.saida.contains(QString::fromUtf8(esperado))) << esperado << "\n" << assinar.saida.toStdString();
    // Both outputs are checked in-process before the CLI checks them itself.
    EXPECT_TRUE(VerificarPdf(Conteudo(pdf)).intacta);
    EXPECT_TRUE(VerificarArquivo(proposta_).intacta);

    for (const QString& assinado : {pdf, proposta_}) {
        const Execucao verificar = Cli({QStringLiteral("verificar-assinatura"), assinado});
        EXPECT_EQ(verificar.codigo, 0) << verificar.saida.toStdString() << verificar.erros.toStdString();
        EXPECT_TRUE(verificar.saida.contains(QStringLiteral("Conteúdo íntegro: a assinatura confere.")));
        EXPECT_TRUE(verificar.saida.contains(QStringLiteral("Assinado em: ")));
    }

    // One newline appended after signing must be detected. The call is well formed, so it exits 1,
    // not 2.
    QFile arquivo(proposta_);
    ASSERT_TRUE(arquivo.open(QIODevice::Append));
    arquivo.write("\n");
    arquivo.close();
    const Execucao alterado = Cli({QStringLiteral("verificar-assinatura"), proposta_});
    EXPECT_EQ(alterado.codigo, 1);
    EXPECT_TRUE(alterado.saida.contains(QStringLiteral("foi alterado depois de assinado"))) << alterado.saida.toStdString();
}

TEST_F(AssinaturaCli, ThePasswordComesFromTheEnvironmentToo)
{
    // No --senha-arquivo is given, so the password can only come from the environment variable.
    const Execucao assinar =
        Cli({QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1(), QStringLiteral("--p7s")},
            {{QStringLiteral("PROPOSTA_SENHA_CERTIFICADO"), QStringLiteral("segredo")}});
    EXPECT_EQ(assinar.codigo, 0) << assinar.erros.toStdString();
    EXPECT_TRUE(VerificarArquivo(proposta_).intacta);
}

// Each refusal says why on stderr and writes nothing.
TEST_F(AssinaturaCli, ARefusedSignatureWritesNothing)
{
    // Besides the default certificate: one issued to another company, and one whose desde and ate
    // are both negative, which the "expired" case expects to be refused.
    AcDeTeste::Emissao outraEmpresa;
    outraEmpresa.titular = QStringLiteral("OUTRA EMPRESA LTDA:99888777000166");
    outraEmpresa.cnpj = QStringLiteral("99888777000166");
    AcDeTeste::Emissao vencido;
    vencido.desde = -400;
    vencido.ate = -1;
    const QString pdf = Caminho("proposta.pdf");
    const struct {
        const char* caso;
        AcDeTeste::Emissao emissao;
        QByteArray senha;
        const char* mensagem;
    } casos[] = {
        {"wrong password", {}, "errada\n", "A senha do certificado está errada."},
        {"another company", outraEmpresa, "segredo\n",
         "O certificado é de CNPJ 99.888.777/0001-66, e a proposta é do fornecedor CNPJ 11.222.333/0001-81. "
         "Assinar mesmo assim?"},
        {"expired", vencido, "segredo\n", "O certificado venceu em "},
    };
    // Each case rewrites senha.txt and must exit 1 with its message on stderr. Neither output may
    // exist afterwards, so the refusal must come before the PDF is written. The other-company
    // question is left unanswered, and the call still fails.
    for (const auto& caso : casos) {
        const Execucao assinar = Cli({QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1(caso.emissao),
                                      QStringLiteral("--senha-arquivo"), Gravar("senha.txt", caso.senha),
                                      QStringLiteral("--pdf"), pdf, QStringLiteral("--p7s")});
        EXPECT_EQ(assinar.codigo, 1) << caso.caso;
        EXPECT_TRUE(assinar.erros.contains(QString::fromUtf8(caso.mensagem))) << caso.caso << "\n" << assinar.erros.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << caso.caso;
        EXPECT_FALSE(QFile::exists(ArquivoDaAssinatura(proposta_))) << caso.caso;
    }
}

TEST_F(AssinaturaCli, APasswordIsNeverAnArgumentAndSomethingMustBeSigned)
{
    // The password given as an argument, no output asked for, no certificate, and
    // verificar-assinatura without its file are all usage errors: exit 2, with "Uso:" on stderr.
    for (const QStringList& argumentos :
         {QStringList{QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1(), QStringLiteral("--senha"),
                      QStringLiteral("segredo"), QStringLiteral("--p7s")},
          QStringList{QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1()},
          QStringList{QStringLiteral("assinar"), proposta_, QStringLiteral("--p7s")},
          QStringList{QStringLiteral("verificar-assinatura")}}) {
        const Execucao execucao = Cli(argumentos);
        EXPECT_EQ(execucao.codigo, 2) << argumentos.join(u' ').toStdString();
        EXPECT_TRUE(execucao.erros.startsWith(QStringLiteral("Uso:"))) << execucao.erros.toStdString();
    }
}

TEST_F(AssinaturaCli, ADeviceOrAPipeInPlaceOfAFileIsRefusedNotReadWithoutEnd)
{
    // Reading a link to /dev/zero would never end, and opening a FIFO that has no writer blocks.
    // The .p7s written beside the pipe makes the refusal come from the file's type, not from a
    // missing signature.
    const QString zero = Caminho("zero.pdf");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString cano = Caminho("cano.ovl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(cano).constData(), 0600), 0);
    Gravar("cano.ovl.p7s", "assinatura");
    for (const auto& [arquivo, mensagem] : {std::pair{zero, QStringLiteral("zero.pdf não é um arquivo comum.")},
                                            std::pair{cano, QStringLiteral("cano.ovl não é um arquivo comum.")}}) {
        const Execucao verificar = Cli({QStringLiteral("verificar-assinatura"), arquivo});
        EXPECT_EQ(verificar.codigo, 2);
        EXPECT_TRUE(verificar.erros.contains(mensagem)) << verificar.erros.toStdString();
    }
}

// Far larger than any memory, and holding nothing on the disk but its
// last bytes: only a reader that reads a piece at a time gets to them.
TEST_F(AssinaturaCli, AFileLargerThanAnyMemoryIsCheckedAPieceAtATime)
{
    // 2^42 bytes. pwrite at size minus the tail's length leaves a hole before the tail, so only
    // the tail takes disk space.
    constexpr off_t kTamanho = off_t(1) << 42;
    // The PDF's tail holds a /ByteRange and an empty /Contents, which a reader can only find at
    // the end. The bid file's tail is a line end, and its .p7s holds text that is not a signature.
    const struct {
        const char* nome;
        QByteArray final;
        QString problema;
    } casos[] = {
        {"enorme.pdf", "\n/ByteRange [0 1 3 0] /Contents <>\n", QStringLiteral("A assinatura do PDF não pôde ser lida.")},
        {"enorme.ovl", "\r\n", QStringLiteral("A assinatura não pôde ser lida.")},
    };
    Gravar("enorme.ovl.p7s", "não é uma assinatura");
    for (const auto& caso : casos) {
        const QString arquivo = Caminho(caso.nome);
        const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // A short or failed write means the sparse file could not be made, and the test is
        // skipped.
        const bool feito = ::pwrite(fd, caso.final.constData(), caso.final.size(), kTamanho - caso.final.size())
                           == caso.final.size();
        ::close(fd);
        if (!feito)
            GTEST_SKIP() << "this file system takes no sparse file of 4 TB";
        const Execucao verificar = Cli({QStringLiteral("verificar-assinatura"), arquivo});
        // Exit 1 with the problem on stdout: the file was reached and judged, not refused as a
        // usage error.
        EXPECT_EQ(verificar.codigo, 1) << caso.nome << "\n" << verificar.erros.toStdString();
        EXPECT_TRUE(verificar.saida.contains(caso.problema)) << verificar.saida.toStdString();
    }
}

// What is already at an output's name is replaced only with --sobrescrever;
// a link planted at the .p7s's name, a name the program makes up, is
// replaced itself, never followed to the file it names.
TEST_F(AssinaturaCli, AnExistingOutputIsReplacedOnlyWhenAskedAndALinkAtTheP7sNeverFollowed)
{
    // The output names start taken: the PDF by older content, and the .p7s by a link to a file of
    // the user's.
    const QString pdf = Gravar("proposta.pdf", "PDF anterior");
    const QString p7s = ArquivoDaAssinatura(proposta_);
    const QString doUsuario = Gravar("do-usuario.txt", "do usuário");
    ASSERT_TRUE(QFile::link(doUsuario, p7s));
    const QStringList assinar{QStringLiteral("assinar"), proposta_, QStringLiteral("--certificado"), A1(),
                              QStringLiteral("--senha-arquivo"), senha_};
    const struct {
        QStringList saidas;
        QString existente;
    } recusas[] = {
        {{QStringLiteral("--pdf"), pdf}, pdf},
        {{QStringLiteral("--p7s")}, p7s},
    };
    // Without --sobrescrever, each output is refused with exit 1 and this exact two-line message;
    // the PDF keeps its content, and the link stays a link.
    for (const auto& recusa : recusas) {
        const Execucao recusada = Cli(assinar + recusa.saidas);
        EXPECT_EQ(recusada.codigo, 1);
        EXPECT_EQ(recusada.erros,
                  QStringLiteral("O arquivo %1 já existe.\nUse --sobrescrever para substituí-lo.\n").arg(recusa.existente));
    }
    EXPECT_EQ(Conteudo(pdf), QByteArray("PDF anterior"));
    EXPECT_TRUE(QFileInfo(p7s).isSymLink());

    // With --sobrescrever, both outputs are replaced. The link itself is replaced by a real
    // signature file, and the file it pointed to keeps its content.
    const Execucao substituida =
        Cli(assinar + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--p7s"), QStringLiteral("--sobrescrever")});
    ASSERT_EQ(substituida.codigo, 0) << substituida.erros.toStdString();
    EXPECT_TRUE(VerificarPdf(Conteudo(pdf)).intacta);
    EXPECT_FALSE(QFileInfo(p7s).isSymLink());
    EXPECT_TRUE(VerificarArquivo(proposta_).intacta);
    EXPECT_EQ(Conteudo(doUsuario), QByteArray("do usuário"));

    // Another user's link there is refused, not replaced.
    ASSERT_TRUE(QFile::remove(p7s));
    ASSERT_TRUE(QFile::link(doUsuario, p7s));
    // lchown changes the link, not its target. When lchown fails, the test stops here, but the
    // checks above still count.
    if (::lchown(QFile::encodeName(p7s).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    // Even with --sobrescrever, a link owned by another user makes the call exit 1, and neither
    // the link nor its target changes.
    const Execucao deOutro = Cli(assinar + QStringList{QStringLiteral("--p7s"), QStringLiteral("--sobrescrever")});
    EXPECT_EQ(deOutro.codigo, 1);
    EXPECT_TRUE(deOutro.erros.contains(
        QStringLiteral("O arquivo %1 é um link simbólico de outro usuário e não será substituído.").arg(p7s)))
        << deOutro.erros.toStdString();
    EXPECT_TRUE(QFileInfo(p7s).isSymLink());
    EXPECT_EQ(Conteudo(doUsuario), QByteArray("do usuário"));
}

// The token's certificate chosen by its label, the PIN from the environment.
// SoftHSM, the token's stand-in, leaks inside the child and is unloaded
// before the leak check could name it: the child runs without that check,
// which the in-process token tests keep.
class AssinaturaCliToken : public TokenFixture {
protected:
    // The PIN goes in the same variable as a certificate's password.
    Execucao Assinar(const QString& proposta, const char* pin)
    {
        return Cli({QStringLiteral("assinar"), proposta, QStringLiteral("--token"), QStringLiteral("titular"),
                    QStringLiteral("--p7s")},
                   {{QStringLiteral("PROPOSTA_SENHA_CERTIFICADO"), QString::fromLatin1(pin)},
                    {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")}});
    }
};

TEST_F(AssinaturaCliToken, SignsWithTheTokensKeyAndAWrongPinWritesNothing)
{
    const QString proposta = Caminho("proposta.ovl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl"), proposta));

    // The wrong PIN comes first. It must leave no .p7s, since the right PIN then signs the same
    // file without --sobrescrever.
    const Execucao errado = Assinar(proposta, "9999");
    EXPECT_EQ(errado.codigo, 1);
    EXPECT_TRUE(errado.erros.contains(QStringLiteral("O PIN do token está errado."))) << errado.erros.toStdString();
    EXPECT_FALSE(QFile::exists(ArquivoDaAssinatura(proposta)));

    const Execucao certo = Assinar(proposta, kPin);
    ASSERT_EQ(certo.codigo, 0) << certo.erros.toStdString();
    EXPECT_TRUE(certo.saida.contains(QStringLiteral("CNPJ: 11.222.333/0001-81"))) << certo.saida.toStdString();
    EXPECT_TRUE(VerificarArquivo(proposta).intacta);
    // The signature is also checked outside the program's own verifier, which must return 0.
    EXPECT_EQ(VerificarComOpenssl(proposta, ArquivoDaAssinatura(proposta)), 0);
}

} // namespace
