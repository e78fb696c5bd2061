/*
 * Runs signing and login against the SoftHSM token that TokenFixture prepares. The listed
 * certificate must carry the holder's label, ID and company plus a one-element chain, and it must
 * sign a bid file that OpenSSL accepts. A wrong PIN must raise a readable message, and the right
 * PIN must still work afterwards.
 */
#include "assinatura/TokenFixture.h"

#include "AssinaturaDoArquivo.h"
#include "TAssinaturaCms.h"

namespace {

using Token = TokenFixture;

TEST_F(Token, TheTokensCertificateIsListedWithItsHolderAndSignsABidFileOpensslAccepts)
{
    const TCertificadoNoToken certificado = DoToken();
    EXPECT_EQ(certificado.rotulo, QStringLiteral("titular"));
    EXPECT_EQ(certificado.id, QByteArray("\x01", 1));
    EXPECT_EQ(certificado.dados.cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(certificado.cadeia.size(), 1U) << "the intermediate authority goes with the signature";

    const QString arquivo = Gravar("proposta.ovl", "#HEADER\n1|Prefeitura|\n#END\n");
    AssinarArquivo(*Entrar(kPin), arquivo);
    EXPECT_EQ(VerificarComOpenssl(arquivo, arquivo + QStringLiteral(".p7s")), 0);
    EXPECT_TRUE(VerificarArquivo(arquivo).intacta);
}

TEST_F(Token, AWrongPinIsToldAndTheRightOneStillWorks)
{
    try {
        // The credential returned is thrown away; only the Exception matters here.
        Entrar("9999");
        ADD_FAILURE() << "a wrong PIN was taken";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("O PIN do token está errado."));
    }
    EXPECT_EQ(Entrar(kPin)->Dados().cnpj, QStringLiteral("11222333000181"));
}

} // namespace

// SoftHSM, the token's stand-in, does not free everything it allocates.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this text at exit; each line is one suppression, here matching any leak
    // allocated in that library.
    return "leak:libsofthsm2.so\n";
}
