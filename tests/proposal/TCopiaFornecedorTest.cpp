/*
 * Checks TCopiaFornecedor, which reads the supplier row and partner table from another proposal
 * file and copies them into the fornecedor of an open TProposta. Each test writes its files into a
 * BidFiles folder and starts from a destination proposal loaded in SetUp. JSON snapshots from
 * PropostaEmJson, taken before and after the copy, show that only mdFornecedor and
 * mdQuadroSocietario change. ScriptedInteraction is given the messages a save should show, in
 * order. The parameterized suite feeds sources that cannot be read or are refused, and checks that
 * the constructor throws and leaves the proposal, its edit state and the typed value untouched.
 */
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

// Parses the serialized proposal so that tables can be compared as JSON values; a parse failure
// yields an empty object, which would make two broken snapshots compare equal.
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
    // ASSERT here stops the test before its body runs, because every test compares against this
    // loaded proposal.
    void SetUp() override
    {
        destino = files.Write(QStringLiteral("destino.ovl"), LinhasCompletas());
        ASSERT_TRUE(proposta.LerArquivoProposta(destino));
    }

    ScriptedInteraction script;
    BidFiles files;
    // Kept so that saves write back over the same file, letting a refused save be checked byte for
    // byte.
    QString destino;
    TProposta proposta;
};

TEST_F(TCopiaFornecedorTest, CopiesEverySupplierFieldAndEveryPartnerAndLeavesTheRestOfTheProposal)
{
    const QString origem = files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta());
    const QJsonObject antes = AlemDoFornecedor(proposta);
    const QJsonObject inteira = Json(proposta);

    // Construction reads the source file and exposes its name, number and partner count without
    // touching the open proposal.
    const TCopiaFornecedor copia(origem);
    EXPECT_EQ(copia.Nome(), QStringLiteral("Nova Empresa Ltda"));
    EXPECT_EQ(copia.CpfCnpj(), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(copia.QuantidadeSocios(), 2);
    EXPECT_EQ(copia.Resumo(), QStringLiteral("Fornecedor: Nova Empresa Ltda\nCNPJ: 11.444.777/0001-61\nSócios: 2"));
    // The snapshot was taken before the constructor ran, so equality shows that reading alone
    // wrote nothing into proposta.
    EXPECT_EQ(Json(proposta), inteira) << "reading alone changes nothing";
    EXPECT_FALSE(proposta.Alterada());

    // An empty list means no field and no partner was refused.
    EXPECT_EQ(copia.CopiarPara(proposta.fornecedor), QStringList());

    // The same rows as loading the other file gives, every field filled.
    TProposta lida;
    ASSERT_TRUE(lida.LerArquivoProposta(origem));
    const QJsonObject esperado = Json(lida);
    const QJsonObject copiado = Json(proposta);
    const QJsonObject fornecedor = esperado[QStringLiteral("mdFornecedor")].toArray().at(0).toObject();
    // Matching the field count and finding no empty value means the table comparison below covers
    // every supplier column with real data.
    EXPECT_EQ(fornecedor.size(), proposta.fornecedor.mdFornecedor.FieldCount());
    for (auto campo = fornecedor.begin(); campo != fornecedor.end(); ++campo)
        EXPECT_FALSE(campo->isNull() || (campo->isString() && campo->toString().isEmpty())) << campo.key().toStdString();
    for (const char* tabela : {"mdFornecedor", "mdQuadroSocietario"})
        EXPECT_EQ(copiado[QLatin1String(tabela)], esperado[QLatin1String(tabela)]) << tabela;
    EXPECT_EQ(esperado[QStringLiteral("mdQuadroSocietario")].toArray().size(), 2);
    // The registered partner numbers are kept as bare digits, one with 11 digits and one with 14.
    EXPECT_EQ(proposta.fornecedor.cnpjSociosCadastrados.Count(), 2);
    EXPECT_GE(proposta.fornecedor.cnpjSociosCadastrados.IndexOf(QStringLiteral("52998224725")), 0);
    EXPECT_GE(proposta.fornecedor.cnpjSociosCadastrados.IndexOf(QStringLiteral("11222333000181")), 0);

    // Header, lots, items, prices and markers (<QS> here, not the other's
    // <PREVIEWSAVEAS>) are this proposal's.
    EXPECT_EQ(AlemDoFornecedor(proposta), antes);
    // The destination's markers survive the copy.
    EXPECT_TRUE(proposta.exigeQuadroSocietario);
    EXPECT_FALSE(proposta.previewSalvarComo);
    // Unlike reading at the start, copying marks the proposal as changed and turns validation back
    // on.
    EXPECT_TRUE(proposta.Alterada());
    EXPECT_TRUE(proposta.fornecedor.validacaoAtiva);
    EXPECT_TRUE(script.Shown().isEmpty());
}

// Items are passed over unconverted: one that does not load keeps nobody
// from copying the supplier of its file.
TEST_F(TCopiaFornecedorTest, TheSourceItemsAreNotRead)
{
    QStringList linhas = LinhasOutraProposta();
    // Puts a word where a number is read, so this row would fail if the copy loaded items.
    linhas[4] = WithColumn(linhas[4], 8, QStringLiteral("dez"));
    const QString origem = files.Write(QStringLiteral("origem.ovl"), linhas);
    EXPECT_EQ(TCopiaFornecedor(origem).CopiarPara(proposta.fornecedor), QStringList());
    EXPECT_EQ(Texto(proposta.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Nova Empresa Ltda"));
}

// The copy skips the checks as a load does; the save runs them all.
TEST_F(TCopiaFornecedorTest, TheSaveChecksWhatWasCopied)
{
    // The worked example's supplier has no e-mail.
    EXPECT_EQ(TCopiaFornecedor(files.Write(QStringLiteral("sem-email.ovl"), LinhasExemplo())).CopiarPara(proposta.fornecedor),
              QStringList());
    // Keeps the saved bytes so the refused save below can be shown to leave the file untouched.
    const QByteArray gravado = BidFiles::Read(destino);
    script.Expect(MessageKind::Aviso, QStringLiteral("Informe o E-mail do fornecedor."));
    EXPECT_FALSE(proposta.Gravar(destino));
    EXPECT_EQ(BidFiles::Read(destino), gravado);

    // A second copy from a complete source replaces the first one's supplier and partners.
    EXPECT_EQ(TCopiaFornecedor(files.Write(QStringLiteral("origem.ovl"), LinhasOutraProposta())).CopiarPara(proposta.fornecedor),
              QStringList());
    const QJsonObject alemDoFornecedor = AlemDoFornecedor(proposta);
    // The lot 1 price notice is only informational, so the save still goes through after it.
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("No(s) lote(s) 1 está faltando informação de preço em algum item. Caso o lote não "
                                 "tenha a cotação em todos os itens, o fornecedor ficará inabilitado a participar dos "
                                 "lances neste lote."));
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + destino + QStringLiteral(" !!!"));
    // ASSERT, because the reread below depends on the written file.
    ASSERT_TRUE(proposta.Gravar(destino));

    TProposta relida;
    ASSERT_TRUE(relida.LerArquivoProposta(destino));
    EXPECT_EQ(Texto(relida.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Nova Empresa Ltda"));
    EXPECT_EQ(relida.fornecedor.mdQuadroSocietario.RecordCount(), 2);
    EXPECT_EQ(AlemDoFornecedor(relida), alemDoFornecedor);
}

// What typing would refuse stays out, each refusal listed; the rest comes.
TEST_F(TCopiaFornecedorTest, LeavesOutWhatTypingWouldRefuseAndListsIt)
{
    QStringList linhas = LinhasOutraProposta();
    // The supplier row is the line right after #FOOTER; the expected refusals show that column 9
    // feeds the CEP and column 19 the representative's CPF.
    QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
    fornecedor = WithColumn(fornecedor, 9, QStringLiteral("ABCDEFGH"));
    fornecedor = WithColumn(fornecedor, 19, QStringLiteral("12345678900"));
    // The third line after #QUADROSOCIETARIO is a partner row whose column 2 holds its number;
    // ending it in 2 instead of 1 fails the CNPJ check digit.
    QString& empresa = linhas[linhas.indexOf(QStringLiteral("#QUADROSOCIETARIO")) + 3];
    empresa = WithColumn(empresa, 2, QStringLiteral("11222333000182"));
    const QString origem = files.Write(QStringLiteral("origem.ovl"), linhas);

    const QStringList recusas = TCopiaFornecedor(origem).CopiarPara(proposta.fornecedor);
    // Supplier field refusals come first, then the partner refusal, whose wording says the whole
    // partner was dropped.
    EXPECT_EQ(recusas, (QStringList{
                           QStringLiteral("CEP do fornecedor: \"ABCDEFGH\" não foi copiado: fora do formato do campo."),
                           QStringLiteral("CPF do representante: \"12345678900\" não foi copiado: CPF inválido."),
                           QStringLiteral("CNPJ do sócio Alfa Participações S/A: \"11222333000182\" CNPJ inválido. "
                                          "O sócio não foi copiado."),
                       }));
    TDataSet& copiado = proposta.fornecedor.mdFornecedor;
    // Refused fields end up empty rather than keeping the destination's earlier value, so the save
    // asks for them.
    EXPECT_EQ(Texto(copiado, "CEP"), QString());
    EXPECT_EQ(Texto(copiado, "CPFREPRESENTANTE"), QString());
    // Accepted numbers are stored without punctuation.
    EXPECT_EQ(Texto(copiado, "CNPJ"), QStringLiteral("11444777000161"));
    EXPECT_EQ(Texto(copiado, "NOMEREPRESENTANTE"), QStringLiteral("Ana Representante"));
    // Only the partner with the bad CNPJ is dropped; the other one is copied.
    EXPECT_EQ(proposta.fornecedor.mdQuadroSocietario.RecordCount(), 1);
    EXPECT_EQ(proposta.fornecedor.cnpjSociosCadastrados.IndexOf(QStringLiteral("11222333000182")), -1);
    EXPECT_TRUE(proposta.fornecedor.validacaoAtiva);
    EXPECT_TRUE(TCopiaFornecedor::DescreverRecusas(recusas).startsWith(
        QStringLiteral("Não foram copiados, por não passarem nas conferências da digitação:\nCEP do fornecedor")));
    // With nothing refused there is no header, just an empty string.
    EXPECT_EQ(TCopiaFornecedor::DescreverRecusas({}), QString());

    // The save then asks for what was left out.
    script.Expect(MessageKind::Aviso, QStringLiteral("Informe o CEP do fornecedor."));
    EXPECT_FALSE(proposta.Gravar(destino));
}

// name becomes the instantiated test's name through the suite's name generator.
struct RecusaCase {
    const char* name;
    // The source's path, written into the folder when needed.
    std::function<QString(BidFiles&)> origem;
    // The message begins so.
    std::function<QString(const QString&)> mensagem;
};

// Reuses the fixture, so each case starts from the loaded destination.
class TCopiaFornecedorRecusaTest : public TCopiaFornecedorTest, public testing::WithParamInterface<RecusaCase> {};

TEST_P(TCopiaFornecedorRecusaTest, RefusesWithAMessageAndChangesNothing)
{
    // As the supplier window leaves it: being edited, with a value typed.
    proposta.fornecedor.mdFornecedor.Edit();
    // Leaves the supplier in edit state with an unposted value; the snapshot then includes the
    // typed text.
    proposta.fornecedor.mdFornecedor.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Digitado"));
    const QByteArray antes = PropostaEmJson(proposta);
    const QString origem = GetParam().origem(files);
    QString mensagem;
    try {
        TCopiaFornecedor copia(origem);
        // Reached only if the constructor does not throw; the copy then runs, and its refusals go
        // into the failure message.
        ADD_FAILURE() << "copied, refusing " << copia.CopiarPara(proposta.fornecedor).join(u'\n').toStdString();
    } catch (const Exception& e) {
        // If nothing was thrown this stays empty, and the startsWith check below fails for every
        // case's non-empty prefix.
        mensagem = e.Message();
    }
    EXPECT_TRUE(mensagem.startsWith(GetParam().mensagem(origem))) << mensagem.toStdString();
    EXPECT_EQ(PropostaEmJson(proposta), antes);
    // A refusal must neither post nor cancel the edit in progress.
    EXPECT_EQ(proposta.fornecedor.mdFornecedor.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Texto(proposta.fornecedor.mdFornecedor, "NOME"), QStringLiteral("Digitado"));
    EXPECT_FALSE(proposta.Alterada());
}

// The other proposal with one column of its supplier line replaced.
QString OutraComValorDoFornecedor(BidFiles& files, int coluna, const QString& valor, const QString& nome)
{
    QStringList linhas = LinhasOutraProposta();
    QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
    fornecedor = WithColumn(fornecedor, coluna, valor);
    return files.Write(nome, linhas);
}

// The generic prefix ends with a newline so that a specific cause can follow it, as in Incompleto.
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
                       // Removes the #FOOTER marker and the two lines after it, the supplier row
                       // among them.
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
                       // Column 30 gets text that does not convert, which fails the whole read
                       // with only the generic message.
                       return OutraComValorDoFornecedor(files, 30, QStringLiteral("Caixa"), QStringLiteral("banco.ovl"));
                   },
                   NaoLido},
        RecusaCase{"NumeroDaEmpresaRecusado",
                   [](BidFiles& files) {
                       return OutraComValorDoFornecedor(files, 2, QStringLiteral("00000000000000"),
                                                        QStringLiteral("cnpj-zero.ovl"));
                   },
                   [](const QString& origem) {
                       // Unlike a refused partner, a refused supplier number aborts the copy as a
                       // whole.
                       return QStringLiteral("O CNPJ do fornecedor no arquivo %1 (\"00000000000000\") foi recusado: "
                                             "CNPJ inválido.\nNada foi copiado.")
                           .arg(origem);
                   }},
        // Partners past the cut would be lost without a word.
        RecusaCase{"Incompleto",
                   [](BidFiles& files) {
                       const QStringList linhas = LinhasOutraProposta();
                       // Dropping the last line removes the #END that closes the partner section.
                       return files.Write(QStringLiteral("cortado.ovl"), linhas.first(linhas.size() - 1));
                   },
                   [](const QString& origem) {
                       // The message chains the generic read failure with its specific cause.
                       return NaoLido(origem)
                              + QStringLiteral("O arquivo %1 parece incompleto: a seção #QUADROSOCIETARIO não termina "
                                               "com #END.")
                                    .arg(origem);
                   }}),
    [](const testing::TestParamInfo<RecusaCase>& caso) { return std::string(caso.param.name); });

} // namespace
