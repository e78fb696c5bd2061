/*
 * Tests TIndiceSemelhanca, which matches a product name and unit against indexed products. One
 * shared index is filled once per suite from kProdutos: Adicionar is called for each product, then
 * Concluir, then each parameter case calls Procurar. A case expects either the named product,
 * scoring between kLimiar and 1, or no match. Two more tests check how Palavras splits and folds
 * text, and that an empty index finds nothing.
 */
#include "TIndiceSemelhanca.h"

#include <gtest/gtest.h>

namespace {

struct ProdutoIndexado {
    const char* nome;
    const char* unidade;
};

// A supplier's history in small: products that share words with each other,
// so that rare and common words weigh as they would.
constexpr ProdutoIndexado kProdutos[] = {
    {"SERINGA DESCARTAVEL 5ML", "UN"},
    {"SERINGA DESCARTAVEL 10ML", "UN"},
    {"CANETA ESFEROGRAFICA AZUL", "UN"},
    {"CANETA ESFEROGRAFICA VERMELHA", "UN"},
    {"CANETA MARCA TEXTO AMARELA", "UN"},
    {"LUVA DE PROCEDIMENTO TAMANHO M", "CX"},
    {"LUVA CIRURGICA ESTERIL 7,5", "PAR"},
    {"DIPIRONA SODICA 500MG COMPRIMIDO", "UN"},
    {"PARACETAMOL 750MG COMPRIMIDO", "UN"},
    {"ALCOOL ETILICO 70% 1L", "UN"},
    {"PAPEL SULFITE A4 BRANCO", "RESMA"},
    {"LAPIS PRETO N 2", "UN"},
    {"BORRACHA BRANCA", "UN"},
    {"GAZE HIDROFILA 7,5 X 7,5 CM", "PCT"},
    {"DETERGENTE NEUTRO 500ML", "UN"},
    {"AGUA SANITARIA 1L", "UN"},
    {"ESPARADRAPO 10CM X 4,5M", "UN"},
    {"SORO FISIOLOGICO 0,9% 500ML", "UN"},
    {"CATETER INTRAVENOSO PERIFERICO COM DISPOSITIVO DE SEGURANCA 20G", "UN"},
};

struct CasoSemelhanca {
    const char* nome;
    const char* unidade;
    // The indexed product it must find; nullptr when it must find none.
    const char* esperado;
};

class TIndiceSemelhancaTest : public testing::TestWithParam<CasoSemelhanca> {
protected:
    // Built once for the whole suite; Concluir follows every Adicionar and comes before any
    // Procurar.
    static void SetUpTestSuite()
    {
        indice = new TIndiceSemelhanca;
        for (const ProdutoIndexado& produto : kProdutos)
            indice->Adicionar(QString::fromUtf8(produto.nome), QString::fromUtf8(produto.unidade));
        indice->Concluir();
    }
    static void TearDownTestSuite()
    {
        delete indice;
        indice = nullptr;
    }
    static TIndiceSemelhanca* indice;
};

TIndiceSemelhanca* TIndiceSemelhancaTest::indice = nullptr;

TEST_P(TIndiceSemelhancaTest, FindsTheSameProductWrittenAnotherWayAndNoOther)
{
    const CasoSemelhanca& caso = GetParam();
    // The result's produto is the position of the match in Adicionar order, which is kProdutos'
    // order.
    const auto achado = indice->Procurar(QString::fromUtf8(caso.nome), QString::fromUtf8(caso.unidade));
    if (!caso.esperado) {
        // gtest evaluates the streamed message only when the assertion fails, so achado is
        // dereferenced only when something was found.
        EXPECT_FALSE(achado) << "found " << kProdutos[achado->produto].nome << " scoring " << achado->pontuacao;
        return;
    }
    ASSERT_TRUE(achado);
    EXPECT_STREQ(kProdutos[achado->produto].nome, caso.esperado);
    EXPECT_GE(achado->pontuacao, TIndiceSemelhanca::kLimiar);
    EXPECT_LE(achado->pontuacao, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pares, TIndiceSemelhancaTest,
    testing::Values(
        // The same words, however written.
        CasoSemelhanca{"Seringa descartável 5 ml", "UN", "SERINGA DESCARTAVEL 5ML"},
        CasoSemelhanca{"SERINGA DESCARTÁVEL 5ML", " un ", "SERINGA DESCARTAVEL 5ML"},
        CasoSemelhanca{"DESCARTAVEL SERINGA 5ML", "UN", "SERINGA DESCARTAVEL 5ML"},
        CasoSemelhanca{"SER. DESCART. 5ML", "UN", "SERINGA DESCARTAVEL 5ML"},
        CasoSemelhanca{"DIPIRONA SÓDICA 500 MG COMP.", "UN", "DIPIRONA SODICA 500MG COMPRIMIDO"},
        CasoSemelhanca{"COMPRIMIDO PARACETAMOL 750MG", "UN", "PARACETAMOL 750MG COMPRIMIDO"},
        CasoSemelhanca{"CANETA ESFEROGRÁFICA AZUL PONTA MÉDIA", "UN", "CANETA ESFEROGRAFICA AZUL"},
        CasoSemelhanca{"Luva de procedimento - tam. M", "CX", "LUVA DE PROCEDIMENTO TAMANHO M"},
        // The unit tells products apart, as written.
        CasoSemelhanca{"SERINGA DESCARTAVEL 5ML", "UND", nullptr},
        CasoSemelhanca{"SERINGA DESCARTAVEL 5ML", "UNIDADE", nullptr},
        CasoSemelhanca{"LUVA DE PROCEDIMENTO TAMANHO M", "UN", nullptr},
        // Another size or quantity is another product.
        CasoSemelhanca{"SERINGA DESCARTAVEL 20ML", "UN", nullptr},
        CasoSemelhanca{"DIPIRONA SODICA 1G COMPRIMIDO", "UN", nullptr},
        CasoSemelhanca{"CATETER INTRAVENOSO PERIFÉRICO COM DISPOSITIVO DE SEGURANÇA 22G", "UN", nullptr},
        CasoSemelhanca{"CATETER INTRAVENOSO PERIFÉRICO 20 G COM DISPOSITIVO DE SEGURANÇA", "UN",
                       "CATETER INTRAVENOSO PERIFERICO COM DISPOSITIVO DE SEGURANCA 20G"},
        // A different product that shares a word.
        CasoSemelhanca{"LUVA NITRILICA", "CX", nullptr},
        CasoSemelhanca{"CANETA HIDROGRAFICA", "UN", nullptr},
        CasoSemelhanca{"PAPEL TOALHA BRANCO", "RESMA", nullptr},
        CasoSemelhanca{"ALCOOL GEL 70% 500ML", "UN", nullptr},
        // Words that say nothing find nothing.
        CasoSemelhanca{"DE COM PARA", "UN", nullptr},
        CasoSemelhanca{"", "UN", nullptr}));

TEST(TIndiceSemelhanca, WordsAreFoldedAndNumbersKeptApartFromLetters)
{
    // Lower-cased, accents removed, digits split from letters ("500ML" into "500" and "ml"),
    // punctuation dropped; "p" and "de" do not appear in the result.
    EXPECT_EQ(TIndiceSemelhanca::Palavras(QStringLiteral("Álcool 70% p/ uso: 500ML de ÉTER")),
              (std::vector<std::string>{"alcool", "70", "uso", "500", "ml", "eter"}));
}

TEST(TIndiceSemelhanca, AnEmptyHistoryFindsNothing)
{
    TIndiceSemelhanca indice;
    // Concluir runs even with nothing added, so Procurar meets an empty index.
    indice.Concluir();
    EXPECT_FALSE(indice.Procurar(QStringLiteral("SERINGA"), QStringLiteral("UN")));
}

} // namespace
