// A bid file cut short is told from a whole one by its end: the writer
// closes every section with "#END" and ends every line. It is loaded only
// when the user says so, and saving over it is asked again.
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "Cp1252.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAbrirAssimMesmo = QStringLiteral("\nDeseja abrir o arquivo assim mesmo?");
const QString kGravarAssimMesmo = QStringLiteral("\nDeseja gravar a proposta sobre ele assim mesmo?");

QByteArray Exemplo()
{
    return BidFiles::Read(QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl"));
}

// The example with a supplier that passes the save's checks.
QByteArray Completo()
{
    return Cp1252::Encode(LinhasCompletas().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString Incompleto(const QString& arquivo, const char* secao)
{
    return QStringLiteral("O arquivo %1 parece incompleto: a seção %2 não termina com #END.")
        .arg(arquivo, QString::fromLatin1(secao));
}

struct CorteCase {
    const char* nome;
    // How many bytes of the example are left.
    std::function<qsizetype(const QByteArray&)> tamanho;
    // The section named; none: the file reads as whole.
    const char* secao;
    // What is loaded when the user goes on.
    int itens;
    bool exigeQuadroSocietario;
    int socios;
};

class ArquivoIncompletoTest : public testing::TestWithParam<CorteCase> {
protected:
    BidFiles files;
    ScriptedInteraction script;
};

TEST_P(ArquivoIncompletoTest, ACutFileIsLoadedOnlyWhenTheUserSaysSo)
{
    const QByteArray exemplo = Exemplo();
    const QString arquivo = files.WriteBytes(QStringLiteral("cortado.ovl"), exemplo.left(GetParam().tamanho(exemplo)));
    TProposta proposta;
    if (GetParam().secao) {
        const QString pergunta = Incompleto(arquivo, GetParam().secao) + kAbrirAssimMesmo;
        script.Expect(MessageKind::Confirmacao, pergunta, mrNo);
        EXPECT_FALSE(proposta.LerArquivoProposta(arquivo));
        EXPECT_FALSE(proposta.Carregada());
        for (TDataSet* tabela : {&proposta.mdHeader, &proposta.mdLotes, &proposta.mdProdutos,
                                 &proposta.fornecedor.mdFornecedor, &proposta.fornecedor.mdQuadroSocietario})
            EXPECT_TRUE(tabela->IsEmpty()) << tabela->Name().toStdString();
        script.Expect(MessageKind::Confirmacao, pergunta, mrYes);
    }
    ASSERT_TRUE(proposta.LerArquivoProposta(arquivo));
    EXPECT_EQ(ItensDeTodosOsLotes(proposta), GetParam().itens);
    EXPECT_EQ(proposta.exigeQuadroSocietario, GetParam().exigeQuadroSocietario);
    EXPECT_EQ(proposta.fornecedor.mdQuadroSocietario.RecordCount(), GetParam().socios);
    EXPECT_FALSE(proposta.Alterada());
}

qsizetype Antes(const QByteArray& completo, const char* texto)
{
    return completo.indexOf(texto);
}

INSTANTIATE_TEST_SUITE_P(
    Cortes, ArquivoIncompletoTest,
    testing::Values(
        CorteCase{"Inteiro", [](const QByteArray& c) { return c.size(); }, nullptr, 3, true, 1},
        // The supplier's line, after its column 43: the rest of the file is lost.
        CorteCase{"NaLinhaDoFornecedor", [](const QByteArray&) { return 700; }, "#FOOTER", 3, false, 0},
        CorteCase{"NoMeioDeUmItem", [](const QByteArray& c) { return Antes(c, "|Tamanho M|"); }, "#BODY", 3, false, 0},
        // The marker is whole, its section not closed.
        CorteCase{"DepoisDoMarcador", [](const QByteArray& c) { return Antes(c, "#END\r\n#QUADRO"); }, "#REQUIRED", 3, true, 0},
        CorteCase{"NoNomeDeUmaSecao", [](const QByteArray& c) { return Antes(c, "SOCIETARIO"); }, "#QUADROSOCIETARIO", 3, true, 0},
        // The last "#END" without its line break may have been more.
        CorteCase{"AntesDaUltimaQuebra", [](const QByteArray& c) { return c.size() - 2; }, "#QUADROSOCIETARIO", 3, true, 1},
        CorteCase{"NoPrimeiroNome", [](const QByteArray&) { return 4; }, "#HEADER", 0, false, 0}),
    [](const testing::TestParamInfo<CorteCase>& caso) { return std::string(caso.param.nome); });

// Saving over the file loaded cut short is asked again; once saved whole,
// it is not asked any more, nor for another file.
TEST(ArquivoIncompletoGravacaoTest, SavingOverACutFileIsAskedAgain)
{
    BidFiles files;
    ScriptedInteraction script;
    const QByteArray cortado = Completo().chopped(2);
    const QString arquivo = files.WriteBytes(QStringLiteral("cortado.ovl"), cortado);
    const QString aviso = Incompleto(arquivo, "#QUADROSOCIETARIO");
    const QString lotesSemPreco = QStringLiteral(
        "No(s) lote(s) 1 está faltando informação de preço em algum item. Caso o lote não tenha a cotação em todos "
        "os itens, o fornecedor ficará inabilitado a participar dos lances neste lote.");
    TProposta proposta;
    script.Expect(MessageKind::Confirmacao, aviso + kAbrirAssimMesmo, mrYes);
    ASSERT_TRUE(proposta.LerArquivoProposta(arquivo));

    script.Expect(MessageKind::Confirmacao, aviso + kGravarAssimMesmo, mrNo);
    EXPECT_FALSE(proposta.Gravar(arquivo));
    EXPECT_EQ(BidFiles::Read(arquivo), cortado);

    const QString outro = files.Path(QStringLiteral("outro.ovl"));
    script.Expect(MessageKind::Informacao, lotesSemPreco)
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + outro + QStringLiteral(" !!!"));
    EXPECT_TRUE(proposta.Gravar(outro));

    script.Expect(MessageKind::Confirmacao, aviso + kGravarAssimMesmo, mrYes)
        .Expect(MessageKind::Informacao, lotesSemPreco)
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
    ASSERT_TRUE(proposta.Gravar(arquivo));
    EXPECT_EQ(BidFiles::Read(arquivo), Completo());

    script.Expect(MessageKind::Informacao, lotesSemPreco)
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
    EXPECT_TRUE(proposta.Gravar(arquivo));
}

// A section left open runs to the end of the file, the empty text after the
// last line break one more record of it, as in a whole file's section.
TEST(ArquivoIncompletoGravacaoTest, ASectionLeftOpenKeepsItsRecordsWhenTheUserGoesOn)
{
    BidFiles files;
    ScriptedInteraction script;
    const QString arquivo =
        files.Write(QStringLiteral("aberto.ovl"), {QStringLiteral("#HEADER"), QStringLiteral("000001|E|000001|2019|1|1|1|1|0|0|0|")});
    script.Expect(MessageKind::Confirmacao, Incompleto(arquivo, "#HEADER") + kAbrirAssimMesmo, mrYes);
    TProposta proposta;
    ASSERT_TRUE(proposta.LerArquivoProposta(arquivo));
    EXPECT_EQ(proposta.mdHeader.RecordCount(), 2);
}

} // namespace
