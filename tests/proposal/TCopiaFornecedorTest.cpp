#include "CopiaFornecedorTestSupport.h"
#include "PropostaTestSupport.h"

#include "Errors.h"
#include "PropostaJson.h"
#include "TCopiaFornecedor.h"
#include "support/ScriptedInteraction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject Json(TProposta& proposta)
{
    return QJsonDocument::fromJson(PropostaEmJson(proposta)).object();
}

// Everything but the supplier and its partners: header, lots, items with
// their prices, and the markers.
QJsonObject AlemDoFornecedor(TProposta& proposta)
{
    QJsonObject json = Json(proposta);
    json.remove(QStringLiteral("mdFornecedor"));
    json.remove(QStringLiteral("mdQuadroSocietario"));
    return json;
}

// The destination is the worked example with a complete supplier, saved
// once: its items carry prices, brands and models.
class TCopiaFornecedorTest : public testing::Test {
protected:
    void SetUp() override
    {
        destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
        ASSERT_TRUE(proposta.LerArquivoProposta(destino));
    }

    ScriptedInteraction script;
    BidFiles files;
    QString destino;
    TProposta proposta;
};

TEST_F(TCopiaFornecedorTest, CopiesEverySupplierFieldAndEveryPartnerAndLeavesTheRestOfTheProposal)
{
    const QString origem = files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta());
    const QJsonObject antes = AlemDoFornecedor(proposta);
    const QJsonObject inteira = Json(proposta);

    const TCopiaFornecedor copia(origem);
    EXPECT_EQ(copia.Nome(), QStringLiteral("Nova Empresa Ltda"));
    EXPECT_EQ(copia.CpfCnpj(), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(copia.QuantidadeSocios(), 2);
    EXPECT_EQ(copia.Resumo(), QStringLiteral("Fornecedor: Nova Empresa Ltda\nCNPJ: 11.444.777/0001-61\nSócios: 2"));
    EXPECT_EQ(Json(proposta), inteira) << "reading alone changes nothing";
    EXPECT_FALSE(proposta.Alterada());

    copia.CopiarPara(proposta.fornecedor);

    // The same rows as loading the other file gives, every field filled.
    TProposta lida;
    ASSERT_TRUE(lida.LerArquivoProposta(origem));
    const QJsonObject esperado = Json(lida);
    const QJsonObject copiado = Json(proposta);
    const QJsonObject fornecedor = esperado[QStringLiteral("mdFornecedor")].toArray().at(0).toObject();
    EXPECT_EQ(fornecedor.size(), proposta.fornecedor.mdFornecedor.FieldCount());
    for (auto campo = fornecedor.begin(); campo != fornecedor.end(); ++campo)
        EXPECT_FALSE(campo->isNull() || (campo->isString() && campo->toString().isEmpty())) << campo.key().toStdString();
    for (const char* tabela : {"mdFornecedor", "mdQuadroSocietario"})
        EXPECT_EQ(copiado[QLatin1String(tabela)], esperado[QLatin1String(tabela)]) << tabela;
    EXPECT_EQ(esperado[QStringLiteral("mdQuadroSocietario")].toArray().size(), 2);
    EXPECT_EQ(proposta.fornecedor.cnpjSociosCadastrados.Count(), 2);
    EXPECT_GE(proposta.fornecedor.cnpjSociosCadastrados.IndexOf(QStringLiteral("52998224725")), 0);
    EXPECT_GE(proposta.fornecedor.cnpjSociosCadastrados.IndexOf(QStringLiteral("11222333000181")), 0);

    // Header, lots, items, prices and markers (<QS> here, not the other's
    // <PREVIEWSAVEAS>) are this proposal's.
    EXPECT_EQ(AlemDoFornecedor(proposta), antes);
    EXPECT_TRUE(proposta.exigeQuadroSocietario);
    EXPECT_FALSE(proposta.previewSalvarComo);
    EXPECT_TRUE(proposta.Alterada());
    EXPECT_TRUE(proposta.fornecedor.validacaoAtiva);
    EXPECT_TRUE(script.Shown().isEmpty());
}

// Items are passed over unconverted: one that does not load keeps nobody
// from copying the supplier of its file.
TEST_F(TCopiaFornecedorTest, TheSourceItemsAreNotRead)
{
    QStringList linhas = LinhasOutraProposta();
    linhas[4] = WithColumn(linhas[4], 8, QStringLiteral("dez"));
    const QString origem = files.Write(QStringLiteral("origem.ovl"), linhas);
    TCopiaFornecedor(origem).CopiarPara(proposta.fornecedor);
    EXPECT_EQ(Texto(proposta.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Nova Empresa Ltda"));
}

// The copy skips the checks as a load does; the save runs them all.
TEST_F(TCopiaFornecedorTest, TheSaveChecksWhatWasCopied)
{
    // The worked example's supplier has no e-mail.
    TCopiaFornecedor(files.Write(QStringLiteral("sem-email.ovl"), LinhasExemplo())).CopiarPara(proposta.fornecedor);
    const QByteArray gravado = BidFiles::Read(destino);
    script.Expect(MessageKind::Aviso, QStringLiteral("Informe o E-mail do fornecedor."));
    EXPECT_FALSE(proposta.Gravar(destino));
    EXPECT_EQ(BidFiles::Read(destino), gravado);

    TCopiaFornecedor(files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta())).CopiarPara(proposta.fornecedor);
    const QJsonObject alemDoFornecedor = AlemDoFornecedor(proposta);
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("No(s) lote(s) 1 está faltando informação de preço em algum item. Caso o lote não "
                                 "tenha a cotação em todos os itens, o fornecedor ficará inabilitado a participar dos "
                                 "lances neste lote."));
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + destino + QStringLiteral(" !!!"));
    ASSERT_TRUE(proposta.Gravar(destino));

    TProposta relida;
    ASSERT_TRUE(relida.LerArquivoProposta(destino));
    EXPECT_EQ(Texto(relida.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Nova Empresa Ltda"));
    EXPECT_EQ(relida.fornecedor.mdQuadroSocietario.RecordCount(), 2);
    EXPECT_EQ(AlemDoFornecedor(relida), alemDoFornecedor);
}

struct RecusaCase {
    const char* name;
    // The source's path, written into the folder when needed.
    std::function<QString(BidFiles&)> origem;
    // The message begins so.
    std::function<QString(const QString&)> mensagem;
};

class TCopiaFornecedorRecusaTest : public TCopiaFornecedorTest, public testing::WithParamInterface<RecusaCase> {};

TEST_P(TCopiaFornecedorRecusaTest, RefusesWithAMessageAndChangesNothing)
{
    // As the supplier window leaves it: being edited, with a value typed.
    proposta.fornecedor.mdFornecedor.Edit();
    proposta.fornecedor.mdFornecedor.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Digitado"));
    const QByteArray antes = PropostaEmJson(proposta);
    const QString origem = GetParam().origem(files);
    QString mensagem;
    try {
        TCopiaFornecedor copia(origem);
        copia.CopiarPara(proposta.fornecedor);
    } catch (const Exception& e) {
        mensagem = e.Message();
    }
    EXPECT_TRUE(mensagem.startsWith(GetParam().mensagem(origem))) << mensagem.toStdString();
    EXPECT_EQ(PropostaEmJson(proposta), antes);
    EXPECT_EQ(proposta.fornecedor.mdFornecedor.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Texto(proposta.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Digitado"));
    EXPECT_FALSE(proposta.Alterada());
}

QString NaoLido(const QString& origem)
{
    return QStringLiteral("Não foi possível ler o arquivo %1.\n").arg(origem);
}

INSTANTIATE_TEST_SUITE_P(
    Origens, TCopiaFornecedorRecusaTest,
    testing::Values(
        RecusaCase{"SemFornecedor",
                   [](BidFiles& files) {
                       QStringList linhas = LinhasOutraProposta();
                       const qsizetype footer = linhas.indexOf(QStringLiteral("#FOOTER"));
                       linhas.remove(footer, 3);
                       return files.Write(QStringLiteral("sem-fornecedor.ovl"), linhas);
                   },
                   [](const QString& origem) {
                       return QStringLiteral("O arquivo %1 não tem os dados do fornecedor.").arg(origem);
                   }},
        RecusaCase{"Inexistente", [](BidFiles& files) { return files.Path(QStringLiteral("nenhum.ovl")); }, NaoLido},
        RecusaCase{"Pasta", [](BidFiles& files) { return files.Folder(); }, NaoLido},
        RecusaCase{"ValorQueNaoConverte",
                   [](BidFiles& files) {
                       QStringList linhas = LinhasOutraProposta();
                       QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
                       fornecedor = WithColumn(fornecedor, 30, QStringLiteral("Caixa"));
                       return files.Write(QStringLiteral("banco.ovl"), linhas);
                   },
                   NaoLido}),
    [](const testing::TestParamInfo<RecusaCase>& caso) { return std::string(caso.param.name); });

} // namespace
