/*
 * Tests TSugestoesHistorico, which suggests offers from the price history for the unpriced items
 * of a proposal. Licitacao builds bid files from the example with chosen entity, number and items.
 * SetUp records three such saves at 10, 20 and 30 seconds on each engine. Sugerir reads a proposal
 * and must leave Erro empty. The tests check which kind of match each item gets, the latest offer,
 * the offer count and price range, the offers shown for a single item, and what a failing history
 * gives.
 */
#include "TSugestoesHistorico.h"

#include "TIndiceSemelhanca.h"
#include "historico/HistoricoTestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ItemDaLicitacao {
    int lote;
    int item;
    const char* codigo;
    const char* nome;
    const char* unidade;
    const char* marca;
    // "0,00": no price.
    const char* preco;
};

// A bid file of the entity with these items, the example's supplier and
// header otherwise.
QStringList Licitacao(const QString& entidade, int numero, std::initializer_list<ItemDaLicitacao> itens)
{
    // The line after "#HEADER" gets the entity in column 2 and the number in column 3; the
    // example's body is replaced by one line per item, and everything else is copied.
    const QStringList exemplo = LinhasExemplo();
    QStringList linhas;
    for (qsizetype i = 0; i < exemplo.size(); ++i) {
        const QString& linha = exemplo[i];
        if (i > 0 && exemplo[i - 1] == QLatin1String("#HEADER")) {
            linhas << WithColumn(WithColumn(linha, 2, entidade), 3, QString::number(numero));
        } else if (linha == QLatin1String("#BODY")) {
            linhas << linha;
            for (const ItemDaLicitacao& item : itens)
                linhas << QStringLiteral("%1|LOTE %1|%2|%3|%4|10,00|%5|%6|%7|0,00|||Modelo %6||0||0|")
                              .arg(item.lote, 3, 10, QLatin1Char('0'))
                              .arg(item.item)
                              .arg(QString::fromUtf8(item.codigo), QString::fromUtf8(item.nome),
                                   QString::fromUtf8(item.unidade), QString::fromUtf8(item.marca),
                                   QString::fromUtf8(item.preco));
            // Skips the example's item lines and stops on the line before "#END", so the for's ++i
            // reaches "#END", which is then copied.
            while (exemplo[i + 1] != QLatin1String("#END"))
                ++i;
        } else {
            linhas << linha;
        }
    }
    return linhas;
}

const QString kPrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO");
const QString kCamara = QStringLiteral("CÂMARA MUNICIPAL DE EXEMPLO");

class TSugestoesHistoricoTest : public HistoricoTeste {
protected:
    void SetUp() override
    {
        HistoricoTeste::SetUp();
        // When the base fixture skipped the test, no history is opened.
        if (IsSkipped())
            return;
        historico = Aberto();
        // Pencils offered to the city twice and to the council once, later
        // and cheaper; a syringe by the box.
        Gravar(Licitacao(kPrefeitura, 1, {{1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "Faber", "0,40"},
                                           {1, 2, "30.1.1", "SERINGA DESCARTÁVEL 5ML", "CX", "BD", "35,00"}}),
               10);
        Gravar(Licitacao(kPrefeitura, 2, {{1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "Bic", "0,42"}}), 20);
        // Another code and odd case and blanks, but the same name once folded, so matches by name
        // reach this offer.
        Gravar(Licitacao(kCamara, 3, {{2, 5, "77.7.7", "Lápis  preto nº 2", "UN", "Staedtler", "0,38"}}), 30);
    }

    void Gravar(const QStringList& linhas, int segundos)
    {
        TProposta& proposta = Exemplo(linhas);
        // A failing ASSERT only returns from Gravar; the test goes on with what was recorded.
        ASSERT_TRUE(historico->Registrar(proposta, QStringLiteral("licitacao.ovl"), Momento(segundos)))
            << historico->Erro().toStdString();
    }

    std::vector<TSugestaoHistorico> Sugerir(const QStringList& linhas)
    {
        TSugestoesHistorico sugestoes(*historico);
        // Erro must be empty after each search.
        std::vector<TSugestaoHistorico> achadas = sugestoes.Sugerir(Exemplo(linhas));
        EXPECT_TRUE(sugestoes.Erro().isEmpty()) << sugestoes.Erro().toStdString();
        return achadas;
    }

    std::unique_ptr<THistoricoPrecos> historico;
};

TEST_P(TSugestoesHistoricoTest, TheSameProductOfTheSameEntityGivesItsLatestOfferAndItsPriceRange)
{
    const std::vector<TSugestaoHistorico> sugestoes
        = Sugerir(Licitacao(kPrefeitura, 4, {{1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "", "0,00"},
                                             {1, 2, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "Faber", "0,41"}}));
    // Item 1,2 is priced at 0,41, so only item 1,1 gets a suggestion.
    ASSERT_EQ(sugestoes.size(), 1u) << "a priced item gets none";
    const TSugestaoHistorico& sugestao = sugestoes[0];
    EXPECT_EQ(sugestao.lote, 1);
    EXPECT_EQ(sugestao.item, 1);
    EXPECT_EQ(sugestao.nome, QStringLiteral("LÁPIS PRETO Nº 2"));
    EXPECT_EQ(sugestao.tipo, TTipoSugestao::MesmoProduto);
    EXPECT_EQ(sugestao.pontuacao, 1);
    // The same code, unit and entity make this the same product: the latest of the city's two
    // offers is Bic's at 20 seconds, and the range covers 0,40 to 0,42.
    EXPECT_EQ(sugestao.ultima.marca, QStringLiteral("Bic"));
    EXPECT_EQ(sugestao.ultima.modelo, QStringLiteral("Modelo Bic"));
    EXPECT_DOUBLE_EQ(sugestao.ultima.preco, 0.42);
    EXPECT_EQ(sugestao.ultima.entidade, kPrefeitura);
    EXPECT_EQ(sugestao.ultima.licitacao, 2);
    EXPECT_EQ(sugestao.ultima.gravadaEm, Momento(20));
    EXPECT_EQ(sugestao.ofertas, 2) << "the council's offer is another entity's";
    EXPECT_DOUBLE_EQ(sugestao.menorPreco, 0.40);
    EXPECT_DOUBLE_EQ(sugestao.maiorPreco, 0.42);
}

TEST_P(TSugestoesHistoricoTest, AnotherEntityGetsTheSameNameWithEveryOffer)
{
    const std::vector<TSugestaoHistorico> sugestoes
        = Sugerir(Licitacao(QStringLiteral("HOSPITAL REGIONAL"), 9, {{3, 7, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "", "0,00"}}));
    ASSERT_EQ(sugestoes.size(), 1u);
    // Another entity does not count as the same product; the name matches all three offers, and
    // the council's, at 30 seconds, is the latest.
    EXPECT_EQ(sugestoes[0].tipo, TTipoSugestao::MesmoNome);
    EXPECT_EQ(sugestoes[0].ultima.marca, QStringLiteral("Staedtler"));
    EXPECT_EQ(sugestoes[0].ultima.entidade, kCamara);
    EXPECT_EQ(sugestoes[0].ofertas, 3);
    EXPECT_DOUBLE_EQ(sugestoes[0].menorPreco, 0.38);
    EXPECT_DOUBLE_EQ(sugestoes[0].maiorPreco, 0.42);
}

struct CasoDeItem {
    const char* descricao;
    ItemDaLicitacao item;
    std::optional<TTipoSugestao> tipo;
    const char* marca;
};

TEST_P(TSugestoesHistoricoTest, EachItemFindsItsProductOrNone)
{
    const CasoDeItem casos[] = {
        {"same code, unit and entity", {1, 1, "10.2.36", "LAPIS DE COR", "UN", "", "0,00"}, TTipoSugestao::MesmoProduto, "Bic"},
        {"accents, case and blanks folded", {1, 1, "9.9.9", "lapis PRETO   nº 2", "UN", "", "0,00"}, TTipoSugestao::MesmoNome, "Staedtler"},
        {"another code, the same name", {1, 1, "1.1.1", "LÁPIS PRETO Nº 2", "UN", "", "0,00"}, TTipoSugestao::MesmoNome, "Staedtler"},
        {"punctuation is no part of the name", {1, 1, "1.1.1", "LÁPIS, PRETO Nº. 2", "UN", "", "0,00"}, TTipoSugestao::MesmoNome, "Staedtler"},
        {"words in another order", {1, 1, "1.1.1", "PRETO LÁPIS Nº 2", "UN", "", "0,00"}, TTipoSugestao::Semelhante, "Staedtler"},
        {"abbreviated", {1, 1, "1.1.1", "SER. DESCART. 5 ML", "CX", "", "0,00"}, TTipoSugestao::Semelhante, "BD"},
        {"UND is not UN", {1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UND", "", "0,00"}, std::nullopt, ""},
        {"UNIDADE is not UN", {1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UNIDADE", "", "0,00"}, std::nullopt, ""},
        {"another size", {1, 1, "1.1.1", "SERINGA DESCARTÁVEL 10ML", "CX", "", "0,00"}, std::nullopt, ""},
        {"a different product sharing a word", {1, 1, "1.1.1", "LÁPIS DE COR", "UN", "", "0,00"}, std::nullopt, ""},
    };
    for (const CasoDeItem& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        const std::vector<TSugestaoHistorico> sugestoes = Sugerir(Licitacao(kPrefeitura, 4, {caso.item}));
        if (!caso.tipo) {
            // The message is built only when the assertion fails, so sugestoes[0] exists whenever
            // it is read.
            EXPECT_TRUE(sugestoes.empty()) << DescreverTipo(sugestoes[0].tipo).toStdString() << " "
                                           << sugestoes[0].ultima.nome.toStdString();
            continue;
        }
        ASSERT_EQ(sugestoes.size(), 1u);
        EXPECT_EQ(DescreverTipo(sugestoes[0].tipo), DescreverTipo(*caso.tipo));
        EXPECT_EQ(sugestoes[0].ultima.marca, QString::fromUtf8(caso.marca));
        // A score is reported only for Semelhante matches.
        if (caso.tipo == TTipoSugestao::Semelhante) {
            EXPECT_GE(sugestoes[0].pontuacao, TIndiceSemelhanca::kLimiar);
            EXPECT_LE(sugestoes[0].pontuacao, 1.0);
        }
    }
}

TEST_P(TSugestoesHistoricoTest, TheItemsHistoryIsEveryOfferOfItsProductNewestFirst)
{
    TProposta& proposta = Exemplo(Licitacao(kPrefeitura, 4, {{1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "", "0,00"}}));
    // HistoricoDoItem works on the current row, so the first item is made current.
    proposta.mdProdutos.First();
    TSugestoesHistorico sugestoes(*historico);
    const std::vector<TOfertaHistorico> ofertas = sugestoes.HistoricoDoItem(proposta);
    // Only the city's two offers of that code come back, newest first; the council's offer is not
    // among them.
    ASSERT_EQ(ofertas.size(), 2u) << sugestoes.Erro().toStdString();
    EXPECT_EQ(ofertas[0].marca, QStringLiteral("Bic"));
    EXPECT_EQ(ofertas[1].marca, QStringLiteral("Faber"));
    EXPECT_EQ(ofertas[1].gravadaEm, Momento(10));
}

TEST_P(TSugestoesHistoricoTest, AHistoryThatFailsGivesNothingAndSaysWhy)
{
    // Dropping the table makes every later read fail.
    ASSERT_TRUE(QSqlQuery(historico->Banco()).exec(QStringLiteral("DROP TABLE historico_ofertas")));
    TProposta& proposta = Exemplo(Licitacao(kPrefeitura, 4, {{1, 1, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "", "0,00"}}));
    TSugestoesHistorico sugestoes(*historico);
    EXPECT_TRUE(sugestoes.Sugerir(proposta).empty());
    EXPECT_TRUE(sugestoes.Erro().startsWith(QStringLiteral("O histórico de preços não pôde ser lido: ")))
        << sugestoes.Erro().toStdString();
    proposta.mdProdutos.First();
    // HistoricoDoItem fails the same way and also sets Erro.
    EXPECT_TRUE(sugestoes.HistoricoDoItem(proposta).empty());
    EXPECT_FALSE(sugestoes.Erro().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, TSugestoesHistoricoTest,
                         testing::Values(MotorHistorico::Sqlite, MotorHistorico::Postgres), NomeDoMotor);

} // namespace
