/*
 * Tests opening A1 (PKCS#12) certificate files, reading the holder's data from them, and making
 * and checking CMS signatures with them. Abrir turns a file into a credential whose Dados()
 * carries the holder's fields and an Impedimento check against a given moment. AssinarArquivo
 * writes a .p7s beside a file, and both VerificarArquivo and the OpenSSL command line check it.
 * The fixture's test authority issues a certificate for each test, so each Emissao changes only
 * the field its case is about. TSenha's handling of the typed password is tested on its own,
 * without the fixture.
 */
#include "assinatura/AssinaturaFixture.h"

#include "AssinaturaDoArquivo.h"
#include "TAssinaturaCms.h"

#include <sys/stat.h>

namespace {

using Assinatura = AssinaturaFixture;

TEST_F(Assinatura, AnA1FileGivesTheHoldersCompanyAndResponsiblePerson)
{
    // The default issue must already be valid and stay valid for more than 360 days, as the last
    // two checks require; Impedimento returns an empty text when nothing stops the certificate
    // from signing.
    const auto credencial = Abrir(A1());
    const TDadosCertificado& dados = credencial->Dados();
    EXPECT_EQ(dados.titular, QStringLiteral("EMPRESA DE TESTE LTDA"));
    EXPECT_EQ(dados.cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(dados.responsavel, QStringLiteral("FULANO DE TAL"));
    EXPECT_EQ(dados.cpfResponsavel, QStringLiteral("12345678909"));
    EXPECT_EQ(dados.emissor, QStringLiteral("AC Intermediária de Teste"));
    EXPECT_TRUE(dados.paraAssinatura);
    EXPECT_TRUE(dados.Impedimento(QDateTime::currentDateTimeUtc()).isEmpty());
    EXPECT_LT(dados.validoDe, QDateTime::currentDateTimeUtc());
    EXPECT_GT(dados.validoAte, QDateTime::currentDateTimeUtc().addDays(360));
}

TEST_F(Assinatura, AnEmptyPasswordOpensAFileMadeWithoutOne)
{
    // A1 is given an empty QByteArray as its second argument so the file is made without a
    // password, and the empty C string is then the password that opens it.
    EXPECT_EQ(Abrir(A1({}, QByteArray()), "")->Dados().cnpj, QStringLiteral("11222333000181"));
}

TEST_F(Assinatura, WhatIsNotAUsableA1FileIsRefusedWithItsReason)
{
    // Emissao defaults give a usable certificate, so only comChave is turned off here: the file
    // gets the certificate but not its key.
    AcDeTeste::Emissao semChave;
    semChave.comChave = false;
    // Each case makes its file through a lambda, so files are only written when the loop reaches
    // that case. The file one byte past kMaiorArquivoA1 is refused with the same not-a-PKCS#12
    // message as text or an empty file.
    const struct {
        const char* caso;
        std::function<QString()> arquivo;
        const char* senha;
        const char* mensagem;
    } casos[] = {
        {"wrong password", [&] { return A1(); }, "errada", "A senha do certificado está errada."},
        {"text file", [&] { return Gravar("texto.pfx", "isto não é um certificado"); }, "segredo",
         "O arquivo texto.pfx não é um certificado A1 (PKCS#12)."},
        {"empty file", [&] { return Gravar("vazio.pfx", {}); }, "segredo", "O arquivo vazio.pfx não é um certificado A1 (PKCS#12)."},
        {"larger than any A1 file", [&] { return Gravar("grande.pfx", QByteArray(TCredencial::kMaiorArquivoA1 + 1, '0')); },
         "segredo", "O arquivo grande.pfx não é um certificado A1 (PKCS#12)."},
        {"certificate without its key", [&] { return A1(semChave); }, "segredo",
         "O arquivo empresa.pfx não tem a chave privada do certificado."},
        {"missing file", [&] { return Caminho("nenhum.pfx"); }, "segredo", "Não foi possível abrir o certificado"},
        {"a pipe, which opening would wait on", [&] {
             // The FIFO is made with owner-only permissions in the fixture's folder; the expected
             // result is the ordinary not-a-certificate refusal, not a wait on a pipe that has no
             // writer.
             const QString cano = Caminho("cano.pfx");
             ::mkfifo(QFile::encodeName(cano).constData(), 0600);
             return cano;
         },
         "segredo", "O arquivo cano.pfx não é um certificado A1 (PKCS#12)."},
    };
    // Messages are matched by prefix, so a refusal may add detail after the expected text. The
    // lambda runs again to build the failure message, so each case must give the same path when it
    // is called twice.
    for (const auto& caso : casos)
        EXPECT_TRUE(ErroAoAbrir(caso.arquivo(), caso.senha).startsWith(QString::fromUtf8(caso.mensagem)))
            << caso.caso << ": " << ErroAoAbrir(caso.arquivo(), caso.senha).toStdString();
}

TEST_F(Assinatura, ACertificateThatCannotSignNowSaysWhy)
{
    // One moment serves both for building the expected dates and as Impedimento's reference, so
    // the day shown cannot shift between the two.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // desde and ate are day offsets from now, as the expected messages show: -400 to -1 ended
    // yesterday, and desde = 2 starts two days from now.
    AcDeTeste::Emissao vencido;
    vencido.desde = -400;
    vencido.ate = -1;
    AcDeTeste::Emissao futuro;
    futuro.desde = 2;
    AcDeTeste::Emissao soCifra;
    // Key usage in OpenSSL extension syntax: only keyEncipherment, marked critical, so the key is
    // not allowed to sign.
    soCifra.usoDaChave = QStringLiteral("critical,keyEncipherment");
    // Dates in the messages are local dd/MM/yyyy, so the expected texts convert the UTC moment
    // with toLocalTime first; a certificate that ended yesterday is reported with yesterday's
    // local date.
    const struct {
        const char* caso;
        AcDeTeste::Emissao emissao;
        QString mensagem;
    } casos[] = {
        {"expired", vencido, QStringLiteral("O certificado venceu em %1.").arg(agora.addDays(-1).toLocalTime().toString(QStringLiteral("dd/MM/yyyy")))},
        {"not yet valid", futuro, QStringLiteral("O certificado só vale a partir de %1.").arg(agora.addDays(2).toLocalTime().toString(QStringLiteral("dd/MM/yyyy")))},
        {"not for signing", soCifra, QStringLiteral("O certificado não serve para assinar documentos: o uso da sua chave não o permite.")},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Abrir(A1(caso.emissao))->Dados().Impedimento(agora), caso.mensagem) << caso.caso;
}

TEST_F(Assinatura, TheBidFileSignatureIsCheckedByOpensslAndCatchesAChangedByte)
{
    // Later only one letter of this content changes, which shows that a single altered byte is
    // caught.
    const QString arquivo = Gravar("proposta.ovl", "#HEADER\n1|Prefeitura|\n#END\n");
    AssinarArquivo(*Abrir(A1()), arquivo);
    // The detached signature is written next to the signed file, under its name plus .p7s.
    ASSERT_TRUE(QFile::exists(arquivo + QStringLiteral(".p7s")));
    // A zero result means OpenSSL accepted the signature; the altered file below must give a
    // nonzero one.
    EXPECT_EQ(VerificarComOpenssl(arquivo, arquivo + QStringLiteral(".p7s")), 0);

    const TVerificacaoCms intacta = VerificarArquivo(arquivo);
    EXPECT_TRUE(intacta.intacta) << intacta.problema.toStdString();
    EXPECT_EQ(intacta.signatario.cnpj, QStringLiteral("11222333000181"));
    // The signing time read back from the signature must be within two minutes of now.
    EXPECT_LE(qAbs(intacta.quando.secsTo(QDateTime::currentDateTimeUtc())), 120);

    // Rewrites the same path and leaves the earlier .p7s as it was, so the signature no longer
    // matches the content.
    Gravar("proposta.ovl", "#HEADER\n1|Prefeiturb|\n#END\n");
    const TVerificacaoCms alterada = VerificarArquivo(arquivo);
    EXPECT_FALSE(alterada.intacta);
    EXPECT_EQ(alterada.problema, QStringLiteral("O conteúdo não confere com a assinatura: foi alterado depois de assinado."));
    EXPECT_NE(VerificarComOpenssl(arquivo, arquivo + QStringLiteral(".p7s")), 0);
}

// A PDF's signature leaves the time to the document: the signed attributes
// are signed again without it, and must still verify.
TEST_F(Assinatura, ASignatureWithoutSigningTimeStillVerifies)
{
    const QByteArray dados(100'000, 'x');
    // NoDocumento leaves the signing time out of the signed attributes, so verification finds no
    // time and quando stays invalid.
    const QByteArray assinatura = AssinarDestacado(*Abrir(A1()), {dados}, THoraDaAssinatura::NoDocumento);
    const TVerificacaoCms verificacao = VerificarDestacado(assinatura, {dados});
    EXPECT_TRUE(verificacao.intacta) << verificacao.problema.toStdString();
    EXPECT_FALSE(verificacao.quando.isValid());
    // Data and signature are written to files so that OpenSSL checks the same bytes on its own.
    EXPECT_EQ(VerificarComOpenssl(Gravar("dados.bin", dados), Gravar("dados.p7s", assinatura)), 0);
}

TEST_F(Assinatura, WhatIsNotASignatureIsSaidSo)
{
    // Three kinds of garbage: an empty buffer, a DER SEQUENCE header whose two-byte length
    // (0xFFFF) runs far past the four bytes given, and 5000 copies of the same tag byte. Each must
    // give the unreadable-signature message.
    for (const QByteArray& lixo : {QByteArray(), QByteArray("\x30\x82\xff\xff", 4), QByteArray(5000, '\x30')})
        EXPECT_EQ(VerificarDestacado(lixo, {"dados"}).problema, QStringLiteral("A assinatura não pôde ser lida."));
    // A file that was never signed is reported by its name.
    EXPECT_TRUE(VerificarArquivo(Gravar("sem.ovl", "x")).problema.startsWith(QStringLiteral("O arquivo sem.ovl não tem assinatura")));
}

// TSenha takes the QString by reference and empties it, so the typed text does not stay in the
// caller's string; Texto gives it back as a C string and Tamanho gives its length, 11 here.
TEST(Senha, TheTypedTextIsWipedOnceTaken)
{
    QString digitada = QStringLiteral("minha senha");
    const TSenha senha(digitada);
    EXPECT_TRUE(digitada.isEmpty());
    EXPECT_STREQ(senha.Texto(), "minha senha");
    EXPECT_EQ(senha.Tamanho(), 11);
}

} // namespace
