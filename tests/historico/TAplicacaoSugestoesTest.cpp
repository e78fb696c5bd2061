/*
 * Tests how TAplicacaoSugestoes writes price-history suggestions into a loaded TProposta. The
 * fixture loads the example bid file and builds suggestions that point at a product row by lot and
 * item. It also builds the applier with a question callback that records each question and returns
 * the fixture's answer. Each test calls Carregar, then Aplicacao, then Aplicar, and checks the
 * item's fields, the changed flag, the lot total reported through OnTotalLote, and Aplicadas,
 * Recusadas and Resumo. A price above the maximum is refused outright when the file forbids
 * exceeding it; otherwise the applier asks one question for all such prices.
 */
#include "TAplicacaoSugestoes.h"

#include "TProposta.h"
#include "ValoresRecebidos.h"
#include "proposal/PropostaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The worked example: lot 1 item 2 (LÁPIS, maximum 0,45) has no price; lot 2
// item 1 requires the registry and the maker's CNPJ.
class TAplicacaoSugestoesTest : public testing::Test {
protected:
    // Setting column 9 of the file's second line to "1" is how the tests make prices above the
    // maximum permitted; by default that column is left as in the example, which forbids them.
    void Carregar(bool permiteUltrapassar = false)
    {
        QStringList linhas = LinhasExemplo();
        if (permiteUltrapassar)
            linhas[1] = WithColumn(linhas[1], 9, QStringLiteral("1"));
        // A failing ASSERT here only returns from Carregar, so the calling test goes on with
        // whatever the proposal holds.
        ASSERT_TRUE(proposta.LerArquivoProposta(arquivos.Write(QStringLiteral("licitacao.ovl"), linhas)));
        // Hooked after loading, so totalDoLote holds only the totals reported while suggestions
        // are applied.
        proposta.OnTotalLote = [this](const QString& total) { totalDoLote = total; };
    }

    // Scans every row, filtered or not, and keeps the bookmark of the row whose CODLOTE and ITEM
    // match; if none matches, linha keeps its default, and if several match, the last one wins.
    TSugestaoHistorico Sugestao(int lote, int item, double preco)
    {
        TSugestaoHistorico sugestao;
        sugestao.lote = lote;
        sugestao.item = item;
        TDataSet& produtos = proposta.mdProdutos;
        for (int posicao = 0; posicao < produtos.UnfilteredCount(); ++posicao) {
            if (produtos.UnfilteredValueAt(posicao, produtos.FieldByName(QStringLiteral("CODLOTE"))).toInt() == lote
                && produtos.UnfilteredValueAt(posicao, produtos.FieldByName(QStringLiteral("ITEM"))).toInt() == item)
                sugestao.linha = produtos.UnfilteredBookmarkAt(posicao);
        }
        sugestao.ultima.marca = QStringLiteral("Faber");
        sugestao.ultima.modelo = QStringLiteral("HB 2");
        sugestao.ultima.preco = preco;
        return sugestao;
    }

    TAplicacaoSugestoes Aplicacao()
    {
        // The lambda reads resposta when the question is asked, so a test may change the answer
        // after building the applier but before Aplicar.
        return TAplicacaoSugestoes(proposta, [this](const QString& pergunta) {
            perguntas << pergunta;
            return resposta;
        });
    }

    BidFiles arquivos;
    TProposta proposta;
    QString totalDoLote;
    QStringList perguntas;
    bool resposta = true;
};

TEST_F(TAplicacaoSugestoesTest, FillsTheItemMarksTheProposalChangedAndSumsTheLot)
{
    Carregar();
    ASSERT_FALSE(proposta.Alterada());
    TAplicacaoSugestoes aplicacao = Aplicacao();
    // 0,40 is below the item's maximum of 0,45, so nothing is asked.
    aplicacao.Aplicar({Sugestao(1, 2, 0.40)});

    EXPECT_EQ(aplicacao.Aplicadas(), 1);
    EXPECT_EQ(ValorDoItem(proposta, 1, 2, "MARCA").toString(), QStringLiteral("Faber"));
    EXPECT_EQ(ValorDoItem(proposta, 1, 2, "MODELO").toString(), QStringLiteral("HB 2"));
    EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 2, "PRECOUNITARIO").toDouble(), 0.40);
    EXPECT_TRUE(proposta.Alterada());
    // 500 × 0,85 + 1000 × 0,40
    EXPECT_EQ(totalDoLote, QStringLiteral("825,00"));
    EXPECT_EQ(proposta.TextoItensCotados(), QStringLiteral("2 de 2 itens cotados"));
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(aplicacao.Resumo(), QStringLiteral("Itens preenchidos: 1\nItens não preenchidos: 0\n"));
}

TEST_F(TAplicacaoSugestoesTest, WhatTheOfferLeavesEmptyTheItemKeeps)
{
    Carregar();
    TSugestaoHistorico sugestao = Sugestao(2, 1, 20);
    sugestao.ultima.cnpjFabricante = QStringLiteral("11222333000181");
    // The offer has no registry number, so the item keeps the one already in the file.
    Aplicacao().Aplicar({sugestao});
    EXPECT_EQ(ValorDoItem(proposta, 2, 1, "REGISTROANVISA").toString(), QStringLiteral("80000000001"));
    EXPECT_EQ(ValorDoItem(proposta, 2, 1, "CNPJFABRICANTE").toString(), QStringLiteral("11222333000181"));
    EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 2, 1, "PRECOUNITARIO").toDouble(), 20.0);
}

TEST_F(TAplicacaoSugestoesTest, APriceAboveAForbiddingMaximumIsRefusedWithoutAsking)
{
    Carregar();
    TAplicacaoSugestoes aplicacao = Aplicacao();
    // 0,50 is above the 0,45 maximum and Carregar() leaves exceeding it forbidden; the second
    // suggestion is still applied, so one is applied and one refused.
    aplicacao.Aplicar({Sugestao(1, 2, 0.50), Sugestao(2, 1, 20)});

    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(aplicacao.Aplicadas(), 1);
    EXPECT_TRUE(ValorDoItem(proposta, 1, 2, "MARCA").toString().isEmpty()) << "nothing of a refused offer goes in";
    EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 2, "PRECOUNITARIO").toDouble(), 0.0);
    EXPECT_EQ(aplicacao.Resumo(), QStringLiteral("Itens preenchidos: 1\nItens não preenchidos: 1\n"
                                                 "  Lote 001, item 002: O Preço Unitário não pode ser maior que o "
                                                 "Preço Un.Máx.\n"));
}

TEST_F(TAplicacaoSugestoesTest, PricesAboveAPermittedMaximumWaitForOneAnswer)
{
    struct Caso {
        std::vector<std::pair<int, int>> acima;
        bool resposta;
        QString pergunta;
    };
    const Caso casos[] = {
        {{{1, 2}}, true, TProposta::kConfirmaPrecoAcimaDoMaximo},
        {{{1, 2}, {2, 1}}, true,
         QStringLiteral("Em 2 itens o Preço Unitário sugerido é maior que o Preço Un.Máx.\nConfirma esses preços?")},
        {{{1, 2}, {2, 1}}, false,
         QStringLiteral("Em 2 itens o Preço Unitário sugerido é maior que o Preço Un.Máx.\nConfirma esses preços?")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pergunta.toStdString() + (caso.resposta ? " yes" : " no"));
        // Reloaded for each case so that no case sees prices or questions from an earlier one.
        Carregar(true);
        perguntas.clear();
        resposta = caso.resposta;
        // Item 1,1 at 1,00 is applied in every case; answering no refuses only the prices above
        // the maximum.
        std::vector<TSugestaoHistorico> escolhidas{Sugestao(1, 1, 1.00)};
        for (const auto& [lote, item] : caso.acima)
            escolhidas.push_back(Sugestao(lote, item, 100));
        TAplicacaoSugestoes aplicacao = Aplicacao();
        aplicacao.Aplicar(escolhidas);

        // Exactly one question, whatever the count: with one item above the maximum it is
        // TProposta's own text, and with two it states the count.
        EXPECT_EQ(perguntas, QStringList{caso.pergunta});
        EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 1, "PRECOUNITARIO").toDouble(), 1.00);
        EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 2, "PRECOUNITARIO").toDouble(), caso.resposta ? 100 : 0);
        // Yes applies every suggestion; no applies only the 1,00 one, and each of the others is
        // refused with kPrecoAcimaDoMaximoNaoConfirmado.
        EXPECT_EQ(aplicacao.Aplicadas(), caso.resposta ? static_cast<int>(escolhidas.size()) : 1);
        ASSERT_EQ(aplicacao.Recusadas().size(), caso.resposta ? 0u : caso.acima.size());
        for (const TRecusaSugestao& recusa : aplicacao.Recusadas())
            EXPECT_EQ(recusa.motivo, kPrecoAcimaDoMaximoNaoConfirmado);
    }
}

TEST_F(TAplicacaoSugestoesTest, TextsTypingWouldRefuseAreRefused)
{
    struct Caso {
        // A pointer to a member of the offer lets each case put its value into a different field.
        QString TOfertaHistorico::*campo;
        QString valor;
        QString motivo;
    };
    const Caso casos[] = {
        {&TOfertaHistorico::modelo, QString(41, u'M'), QStringLiteral("\"Modelo\" tem 41 caracteres; cabem 40.")},
        {&TOfertaHistorico::marca, QStringLiteral("A\tB"), QStringLiteral("\"Marca\" não pode conter caracteres de controle.")},
        {&TOfertaHistorico::registroAnvisa, QStringLiteral("123|456"), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor.toStdString());
        Carregar();
        TSugestaoHistorico sugestao = Sugestao(1, 2, 0.40);
        // Only the one field is overwritten; the rest of the offer is as Sugestao built it, with a
        // price of 0,40 that would otherwise be accepted.
        sugestao.ultima.*caso.campo = caso.valor;
        TAplicacaoSugestoes aplicacao = Aplicacao();
        aplicacao.Aplicar({sugestao});
        EXPECT_EQ(aplicacao.Aplicadas(), 0);
        ASSERT_EQ(aplicacao.Recusadas().size(), 1u);
        if (!caso.motivo.isEmpty()) {
            EXPECT_EQ(aplicacao.Recusadas()[0].motivo, caso.motivo);
        }
        EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 2, "PRECOUNITARIO").toDouble(), 0.0);
        // A refused suggestion leaves the proposal unchanged, so the changed flag stays off.
        EXPECT_FALSE(proposta.Alterada());
    }
}

TEST_F(TAplicacaoSugestoesTest, OneOfferGoesIntoTheCurrentItem)
{
    Carregar();
    // Locate finds the first row with ITEM 2, which is lot 1 item 2, and makes it current.
    ASSERT_TRUE(proposta.mdProdutos.Locate(QStringLiteral("ITEM"), 2));
    TAplicacaoSugestoes aplicacao = Aplicacao();
    // This overload takes a single offer and writes it into the current row, not into a row found
    // by lot and item.
    aplicacao.Aplicar(Sugestao(1, 2, 0.30).ultima);
    EXPECT_EQ(aplicacao.Aplicadas(), 1);
    EXPECT_DOUBLE_EQ(ValorDoItem(proposta, 1, 2, "PRECOUNITARIO").toDouble(), 0.30);
    EXPECT_EQ(proposta.mdProdutos.FieldByName(QStringLiteral("ITEM")).AsInteger(), 2) << "the item stays current";
    // 500 × 0,85 + 1000 × 0,30 = 725,00.
    EXPECT_EQ(totalDoLote, QStringLiteral("725,00"));
}

} // namespace
