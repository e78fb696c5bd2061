/*
 * Tests how TProdutorPaginas turns a report definition and a data set into positioned page items,
 * and how TQuebraTexto wraps and cuts text. The RelatorioPequeno fixture opens an in-memory table
 * with GRUPO, VALOR and NOME and points the definition at it. Helper methods add bands of each
 * kind; each test adds only the bands it needs, appends rows with Linha, then calls Produzir and
 * inspects item texts and coordinates. The figures assume a printable area from y 10 to 200 and
 * fields shifted 10 mm right of their band position.
 */
#include "TDefinicaoRelatorio.h"
#include "TMetricaFonte.h"
#include "TProdutorPaginas.h"
#include "TQuebraTexto.h"
#include "report/PaginasTestSupport.h"

#include "DataSet.h"

#include <gtest/gtest.h>

namespace {

// A master table of groups and values, and a report over it with every band
// kind: each test switches on what it looks at.
class RelatorioPequeno : public testing::Test {
protected:
    // Fields are added before Open and their pointers kept, so helpers and AntesDeImprimir
    // callbacks can write and read the current row. The display format prints 1234.56 as
    // "1.234,56".
    void SetUp() override
    {
        grupo = &tabela.AddField(QStringLiteral("GRUPO"), TFieldType::ftInteger);
        valor = &tabela.AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
        valor->SetDisplayFormat(QStringLiteral("###,##0.00"));
        nome = &tabela.AddField(QStringLiteral("NOME"), TFieldType::ftMemo);
        tabela.Open();
        definicao.mestre = &tabela;
        definicao.titulo = QStringLiteral("Teste");
    }

    // Appends and posts one record; leaving nomeDaLinha out stores an empty NOME.
    void Linha(int grupoDaLinha, double valorDaLinha, const QString& nomeDaLinha = QString())
    {
        tabela.Append();
        grupo->SetAsInteger(grupoDaLinha);
        valor->SetAsFloat(valorDaLinha);
        nome->SetAsString(nomeDaLinha);
        tabela.Post();
    }

    // A 20 mm page header with a label and a page number prefixed "Página: ", which page 2 prints
    // as "Página: 2".
    TBanda& Cabecalho()
    {
        TBanda& banda = definicao.AdicionarBanda(TTipoBanda::CabecalhoPagina, QStringLiteral("cabecalho"), 20);
        banda.Rotulo(0, 0, 100, QStringLiteral("CABEÇALHO"));
        banda.Adicionar(TElemento::Tipo::NumeroPagina, 5, 0, 50).texto = QStringLiteral("Página: ");
        return banda;
    }

    // A 6 mm header for groups of GRUPO. AoImprimir turns "1" into "Grupo 1", the text the tests
    // look for.
    TBanda& Grupo()
    {
        TBanda& banda = definicao.AdicionarBanda(TTipoBanda::CabecalhoGrupo, QStringLiteral("grupo"), 6);
        banda.campoGrupo = grupo;
        banda.Campo(0, 0, 30, *grupo).AoImprimir = [](QString& texto) { texto = QStringLiteral("Grupo ") + texto; };
        return banda;
    }

    // VALOR right-aligned in a 30 mm column placed 100 mm into the band.
    TBanda& Detalhe(float altura = 5)
    {
        TBanda& banda = definicao.AdicionarBanda(TTipoBanda::Detalhe, QStringLiteral("detalhe"), altura);
        banda.Campo(0, 100, 30, *valor).alinhamento = TAlinhamento::Direita;
        return banda;
    }

    // A sum of VALOR in the same column. With zerar the total restarts after each print; without
    // it, the total runs over the whole report.
    TElemento& Soma(TBanda& banda, bool zerar)
    {
        TElemento& soma = banda.Adicionar(TElemento::Tipo::Soma, 0, 100, 30);
        soma.campo = valor;
        soma.mascara = QStringLiteral("###,##0.00");
        soma.zerarAposImprimir = zerar;
        return soma;
    }

    // A fresh producer per call lets one test produce twice after changing the definition.
    std::vector<TPagina> Produzir()
    {
        TProdutorPaginas produtor(definicao);
        return produtor.ProduzirTodas();
    }

    TDataSet tabela{QStringLiteral("tabela")};
    TField* grupo = nullptr;
    TField* valor = nullptr;
    TField* nome = nullptr;
    TDefinicaoRelatorio definicao;
};

TEST_F(RelatorioPequeno, AGroupRunningOverAPageBreakRepeatsItsHeaderUnderThePageHeader)
{
    Cabecalho();
    Grupo();
    Detalhe();
    definicao.AdicionarBanda(TTipoBanda::RodapePagina, QStringLiteral("rodape"), 4)
        .Rotulo(0, 0, 50, QStringLiteral("RODAPÉ"));
    // 190 mm printable, 20 of header and 4 of footer: 32 rows of 5 mm fit
    // under the group header of the first page.
    for (int i = 0; i < 40; ++i)
        Linha(1, i);
    // Page 2 then holds the header, the repeated group header, the eight remaining rows and group
    // 2 with its row: 20 + 6 + 40 + 11 mm.
    Linha(2, 100);

    // Values 0 to 31 fill page 1, so the record with value 32 heads page 2.
    const std::vector<TPagina> paginas = Produzir();

    ASSERT_EQ(paginas.size(), 2U);
    EXPECT_EQ(Textos(paginas[1]).mid(0, 3), (QStringList{"CABEÇALHO", "Página: 2", "Grupo 1"}));
    EXPECT_EQ(Contar(paginas, QStringLiteral("Grupo 1")), 2);
    EXPECT_EQ(Contar(paginas, QStringLiteral("Grupo 2")), 1);
    for (const TPagina& pagina : paginas) {
        const TItemPagina* rodape = ItemComTexto(pagina, QStringLiteral("RODAPÉ"));
        ASSERT_NE(rodape, nullptr);
        // 196 = 210 − 10 − 4: the footer sits at the bottom of the printable area, not after the
        // last row.
        EXPECT_FLOAT_EQ(rodape->y, 210 - 10 - 4);
        float fundo = 0;
        for (const TItemPagina& item : pagina.itens)
            if (&item != rodape)
                fundo = std::max(fundo, item.y + item.altura);
        EXPECT_LE(fundo, 196.0F) << "nothing runs into the footer";
    }
    // The group's first record comes right under the repeated header.
    EXPECT_EQ(Textos(paginas[1])[3], QStringLiteral("32,00"));
}

TEST_F(RelatorioPequeno, AGroupHeaderThatWouldEndAPageMovesWithItsFirstRecord)
{
    Grupo();
    Detalhe(10);
    // A header and 17 rows take 176 mm of the 190: the next header would
    // fit, but not with its row.
    for (int i = 0; i < 17; ++i)
        Linha(1, i);
    Linha(2, 99);

    const std::vector<TPagina> paginas = Produzir();

    ASSERT_EQ(paginas.size(), 2U);
    // After 176 mm, the header would end at 182 but its 10 mm row at 192, so both move to page 2.
    EXPECT_EQ(Contar(paginas[0], QStringLiteral("Grupo 2")), 0);
    EXPECT_EQ(Textos(paginas[1]), (QStringList{"Grupo 2", "99,00"}));
}

TEST_F(RelatorioPequeno, SumsWithAndWithoutResetAndAFooterOnlyForAPrintedGroupHeader)
{
    TBanda& cabecalho = Grupo();
    Detalhe();
    TBanda& rodapeGrupo = definicao.AdicionarBanda(TTipoBanda::RodapeGrupo, QStringLiteral("total"), 5);
    Soma(rodapeGrupo, true).AoImprimir = [](QString& texto) { texto = QStringLiteral("grupo=") + texto; };
    TBanda& sumario = definicao.AdicionarBanda(TTipoBanda::Sumario, QStringLiteral("sumario"), 5);
    Soma(sumario, false).AoImprimir = [](QString& texto) { texto = QStringLiteral("geral=") + texto; };
    // Group 3 is left out: its header does not print, so neither does its
    // footer, but its values still count in the grand total.
    cabecalho.AntesDeImprimir = [this] { return grupo->AsInteger() != 3; };
    // Worked through: group 1 totals 0,30. Group 3's footer is skipped, so its 1000 is never reset
    // and group 2's footer shows 1000 + 2.5. The second run of group 1 starts afresh at 1234.56,
    // and the grand total is 0.3 + 1000 + 2.5 + 1234.56 = 2237.36.
    Linha(1, 0.1);
    Linha(1, 0.2);
    Linha(3, 1000);
    Linha(2, 2.5);
    Linha(1, 1234.56);

    const QStringList textos = Textos(Produzir().at(0));

    EXPECT_EQ(textos.filter(QStringLiteral("=")),
              (QStringList{"grupo=0,30", "grupo=1.002,50", "grupo=1.234,56", "geral=2.237,36"}));
    EXPECT_EQ(textos.count(QStringLiteral("1.000,00")), 1) << "the hidden group's record still prints";
}

TEST_F(RelatorioPequeno, ChildBandsFollowTheirParentOnlyWhenItPrints)
{
    TBanda& detalhe = Detalhe();
    TBanda& filha = definicao.AdicionarFilha(detalhe, QStringLiteral("filha"), 4);
    filha.Campo(0, 0, 100, *nome);
    TBanda& neta = definicao.AdicionarFilha(filha, QStringLiteral("neta"), 4);
    neta.Rotulo(0, 0, 100, QStringLiteral("neta"));
    detalhe.AntesDeImprimir = [this] { return valor->AsFloat() > 0; };
    filha.AntesDeImprimir = [this] { return !nome->AsString().isEmpty(); };
    // Record 1 prints all three bands. Record 2 has VALOR 0, so the detail and its whole chain are
    // dropped along with "oculto". Record 3 has no NOME, so the child and grandchild are dropped
    // and only "2,00" prints.
    Linha(0, 1, QStringLiteral("um"));
    Linha(0, 0, QStringLiteral("oculto"));
    Linha(0, 2);

    const TPagina pagina = Produzir().at(0);

    EXPECT_EQ(Textos(pagina), (QStringList{"1,00", "um", "neta", "2,00"}));
    const auto y = [&](const char* texto) { return ItemComTexto(pagina, QString::fromUtf8(texto))->y; };
    // Each band starts right below the previous one by its design height: 5 mm for the detail and
    // 4 mm for each child.
    EXPECT_FLOAT_EQ(y("um"), y("1,00") + 5);
    EXPECT_FLOAT_EQ(y("neta"), y("um") + 4);
    EXPECT_FLOAT_EQ(y("2,00"), y("neta") + 4);
}

// With no records, the header and the summary still print, the sum showing zero; with
// imprimirSeVazio off there are no pages at all.
TEST_F(RelatorioPequeno, AnEmptyTablePrintsItsPageWhenAskedTo)
{
    Cabecalho();
    Detalhe();
    Soma(definicao.AdicionarBanda(TTipoBanda::Sumario, QStringLiteral("sumario"), 5), false);

    EXPECT_EQ(Textos(Produzir().at(0)), (QStringList{"CABEÇALHO", "Página: 1", "0,00"}));
    definicao.imprimirSeVazio = false;
    EXPECT_TRUE(Produzir().empty());
}

TEST_F(RelatorioPequeno, GrowingElementsWidenFromTheirAnchoredEdgeUpToThePageAndCutTextsEndInAnEllipsis)
{
    TBanda& detalhe = definicao.AdicionarBanda(TTipoBanda::Detalhe, QStringLiteral("detalhe"), 5);
    TElemento& esquerda = detalhe.Campo(0, 10, 5, *nome);
    esquerda.cresce = true;
    TElemento& direita = detalhe.Campo(0, 100, 20, *nome);
    direita.cresce = true;
    direita.alinhamento = TAlinhamento::Direita;
    detalhe.Campo(0, 150, 10, *nome);
    TElemento& numero = detalhe.Campo(0, 200, 5, *valor);
    numero.alinhamento = TAlinhamento::Direita;
    // 20 mm from the printable area's right edge.
    TElemento& naBorda = detalhe.Campo(0, definicao.LarguraUtil() - 20, 0, *nome);
    naBorda.cresce = true;
    const QString longo = QStringLiteral("Um texto bem mais largo que dez milímetros");
    Linha(0, 123456.78, longo);

    const TPagina pagina = Produzir().at(0);

    const double largura = TMetricaFonte::Largura(longo, 8, false);
    // One item per element, in the order they were added: left-growing, right-growing, fixed,
    // number, and the one at the edge.
    ASSERT_EQ(pagina.itens.size(), 5U);
    const TItemPagina& cresceDaEsquerda = pagina.itens[0];
    // Keeps its left edge at 20 (10 in the band plus the margin) and takes the full text width.
    EXPECT_FLOAT_EQ(cresceDaEsquerda.x, 20);
    EXPECT_NEAR(cresceDaEsquerda.largura, largura, 1e-3);
    const TItemPagina& cresceDaDireita = pagina.itens[1];
    // Right-aligned, it keeps its right edge at 10 + 100 + 20 = 130 and grows leftwards.
    EXPECT_NEAR(cresceDaDireita.x + cresceDaDireita.largura, 130, 1e-3);
    EXPECT_NEAR(cresceDaDireita.largura, largura, 1e-3);
    // The fixed 10 mm field and the growing field stopped 20 mm short of the printable edge are
    // both cut to a prefix plus an ellipsis, measured at 8 pt.
    for (const auto& [cortado, larguraMaxima] : {std::pair{&pagina.itens[2], 10.0F}, {&pagina.itens[4], 20.0F}}) {
        EXPECT_TRUE(cortado->texto.endsWith(u'…')) << cortado->texto.toStdString();
        EXPECT_TRUE(longo.startsWith(cortado->texto.chopped(1)));
        EXPECT_LT(cortado->texto.size(), longo.size());
        EXPECT_LE(cortado->larguraTexto, larguraMaxima);
        EXPECT_NEAR(cortado->larguraTexto, TMetricaFonte::Largura(cortado->texto, 8, false), 1e-3);
    }
    // A number is never cut, which would print another number: it shrinks.
    const TItemPagina& encolhido = pagina.itens[3];
    EXPECT_EQ(encolhido.texto, QStringLiteral("123.456,78"));
    EXPECT_LT(encolhido.pontos, 8.0F);
    EXPECT_LE(encolhido.larguraTexto, 5.0F);
}

TEST_F(RelatorioPequeno, AStretchingMemoGrowsItsBandPushesWhatFollowsAndSpillsOverPages)
{
    Cabecalho();
    TBanda& detalhe = definicao.AdicionarBanda(TTipoBanda::Detalhe, QStringLiteral("detalhe"), 4.2F);
    TElemento& memo = detalhe.Adicionar(TElemento::Tipo::Memo, 0, 10, 50);
    memo.altura = 4;
    memo.estica = true;
    memo.pontos = 7;
    detalhe.AntesDeImprimir = [&] {
        memo.linhas = QStringList{nome->AsString()};
        return true;
    };
    definicao.AdicionarBanda(TTipoBanda::Sumario, QStringLiteral("fim"), 5).Rotulo(0, 0, 20, QStringLiteral("FIM"));
    // The memo breaks at "\r" whether or not "\n" follows, while a lone "\n" is dropped, hence
    // "segundamesma".
    Linha(0, 0, QStringLiteral("primeira\r\nsegunda\nmesma"));
    Linha(0, 0, QStringLiteral("curta"));
    QString muitas;
    // The trailing "\r" on each of the 200 lines leaves an empty 201st line.
    for (int i = 0; i < 200; ++i)
        muitas += QStringLiteral("linha%1\r").arg(i);
    Linha(0, 0, muitas);

    const std::vector<TPagina> paginas = Produzir();

    const double alturaLinha = TMetricaFonte::AlturaLinha(7);
    const QStringList primeira = Textos(paginas.at(0));
    EXPECT_EQ(primeira.mid(2), (QStringList{"primeira", "segundamesma", "curta"}));
    const TItemPagina* segunda = ItemComTexto(paginas[0], QStringLiteral("segundamesma"));
    const TItemPagina* seguinte = ItemComTexto(paginas[0], QStringLiteral("curta"));
    // The band ends 0.2 mm below its last memo line, just as the 4.2 mm band sits 0.2 mm below its
    // 4 mm memo.
    EXPECT_NEAR(seguinte->y - segunda->y, alturaLinha + 0.2, 1e-3) << "the band ends 0.2 mm below its memo";
    // 201 lines of 2.76 mm: the band moves to a new page and fills three more.
    ASSERT_EQ(paginas.size(), 5U);
    EXPECT_EQ(Textos(paginas[1])[2], QStringLiteral("linha0"));
    EXPECT_EQ(Contar(paginas, QStringLiteral("linha199")), 1);
    EXPECT_EQ(Contar(paginas, QStringLiteral("FIM")), 1);
    EXPECT_EQ(Contar(paginas.back(), QStringLiteral("FIM")), 1);
    // Nothing may pass the printable bottom at 200 mm; the 0.01 absorbs float rounding.
    for (const TPagina& pagina : paginas)
        for (const TItemPagina& item : pagina.itens)
            EXPECT_LE(item.y + item.altura, 200.01F) << item.texto.toStdString();
}

TEST_F(RelatorioPequeno, StretchingFieldsWrapInTheirColumnsAndTheTallestGrowsTheRow)
{
    TBanda& detalhe = Detalhe(5);
    // Two stretching NOME fields, 20 mm wide at 10 and 8 mm wide at 50, which land at x 20 and x
    // 60.
    for (const float largura : {20.0F, 8.0F}) {
        TElemento& texto = detalhe.Campo(0, largura == 8 ? 50 : 10, largura, *nome);
        texto.altura = 4;
        texto.estica = true;
    }
    // At 8 pt "aaaa" is 6.3 mm wide and "aaaa aaaa" 13.3 mm.
    Linha(0, 1, QStringLiteral("aaaa aaaa aaaa"));
    Linha(0, 2, QStringLiteral("curto"));

    const TPagina pagina = Produzir().at(0);

    // Collects the texts and continuation marks of one column in page order, and checks that each
    // text fits its box.
    const auto linhas = [&](float x) {
        QStringList textos;
        std::vector<TContinuacao> continuacoes;
        for (const TItemPagina& item : pagina.itens)
            if (item.tipo == TItemPagina::Tipo::Texto && std::abs(item.x - x) < 0.01F) {
                textos.append(item.texto);
                continuacoes.push_back(item.continuacao);
                EXPECT_LE(item.larguraTexto, item.largura);
            }
        return std::pair{textos, continuacoes};
    };
    using C = TContinuacao;
    EXPECT_EQ(linhas(20),
              std::pair(QStringList{"aaaa aaaa", "aaaa", "curto"}, std::vector{C::Nenhuma, C::Espaco, C::Nenhuma}));
    EXPECT_EQ(linhas(60), std::pair(QStringList{"aaaa", "aaaa", "aaaa", "curto"},
                                    std::vector{C::Nenhuma, C::Espaco, C::Espaco, C::Nenhuma}));
    // Three lines where the design holds 4 mm: the row grows by the rest.
    const double alturaLinha = TMetricaFonte::AlturaLinha(8);
    const TItemPagina* primeiro = ItemComTexto(pagina, QStringLiteral("1,00"));
    const TItemPagina* segundo = ItemComTexto(pagina, QStringLiteral("2,00"));
    ASSERT_TRUE(primeiro && segundo);
    EXPECT_NEAR(segundo->y - primeiro->y, 5 + 3 * alturaLinha - 4, 1e-3);
}

// Only blanks break a field's text: a word wider than its column prints
// smaller on one line, and the text around it wraps at that size.
TEST_F(RelatorioPequeno, AWordWiderThanItsColumnPrintsSmallerInsteadOfBreaking)
{
    TElemento& texto = Detalhe(5).Campo(0, 10, 8.0F, *nome);
    texto.altura = 4;
    texto.estica = true;
    Linha(0, 1, QStringLiteral("aaaaaa"));      // 9.5 mm at 8 pt
    Linha(0, 2, QStringLiteral("aaaaaa a"));

    const TPagina pagina = Produzir().at(0);

    QStringList textos;
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && std::abs(item.x - 20) < 0.01F) {
            textos.append(item.texto);
            // Every line of the column carries the reduced size, the short "a" included.
            EXPECT_LT(item.pontos, 8.0F) << item.texto.toStdString();
            EXPECT_LE(item.larguraTexto, item.largura + 1e-3F) << item.texto.toStdString();
        }
    // At the smaller size the word alone fills the 8 mm column, so "aaaaaa a" still needs two
    // lines.
    EXPECT_EQ(textos, (QStringList{"aaaaaa", "aaaaaa", "a"}));
}

// Page body from 30 mm to 200 mm: eight items of 10 mm with a child of 10 mm
// end at 190 mm, so the ninth item fits exactly and its child does not.
struct CasoJuntos {
    const char* caso;
    int linhasDaNona;  // of the ninth item's child memo
    // The 1-based page on which the ninth item's "9,00" must appear.
    int paginaDaNona;
};

class ItemComFilha : public RelatorioPequeno, public testing::WithParamInterface<CasoJuntos> {};

TEST_P(ItemComFilha, AnItemAndTheChildItKeepsMoveToTheNextPageTogetherUnlessTallerThanAPage)
{
    const CasoJuntos& caso = GetParam();
    Cabecalho();
    // A 10 mm detail kept with a 10 mm child whose stretching memo shows NOME, one memo line per
    // "\r"-separated part.
    TBanda& detalhe = Detalhe(10);
    detalhe.manterComFilhas = true;
    TBanda& filha = definicao.AdicionarFilha(detalhe, QStringLiteral("filha"), 10);
    TElemento& memo = filha.Adicionar(TElemento::Tipo::Memo, 0, 10, 50);
    memo.altura = 8;
    memo.estica = true;
    filha.AntesDeImprimir = [&] {
        memo.linhas = QStringList{nome->AsString()};
        return true;
    };
    for (int i = 1; i <= 8; ++i)
        Linha(0, i, QStringLiteral("filha %1").arg(i));
    QStringList nona;
    for (int l = 0; l < caso.linhasDaNona; ++l)
        nona.append(QStringLiteral("filha 9 linha %1").arg(l));
    Linha(0, 9, nona.join(u'\r'));

    const std::vector<TPagina> paginas = Produzir();

    ASSERT_GE(paginas.size(), 2U);
    const TItemPagina* item = ItemComTexto(paginas[static_cast<size_t>(caso.paginaDaNona - 1)], QStringLiteral("9,00"));
    ASSERT_NE(item, nullptr) << caso.caso;
    // In both cases the ninth child's first memo line lands on page 2.
    EXPECT_EQ(Contar(paginas[1], QStringLiteral("filha 9 linha 0")), 1) << caso.caso;
    // Moved together, the item tops page 2 under the 20 mm header at 30. Too tall to move, it
    // stays at 190 on page 1 and its child carries on overleaf.
    EXPECT_FLOAT_EQ(item->y, caso.paginaDaNona == 2 ? 30.0F : 190.0F);
}

// The case's caso string names each generated test.
INSTANTIATE_TEST_SUITE_P(Casos, ItemComFilha,
                         testing::Values(CasoJuntos{"TheBreakFallsBetweenThem", 1, 2},
                                         CasoJuntos{"TogetherTallerThanAPage", 60, 1}),
                         [](const testing::TestParamInfo<CasoJuntos>& caso) { return std::string(caso.param.caso); });

TEST_F(RelatorioPequeno, TheRunHandsPagesOverOneAtATimeCanBeCancelledAndLeavesTheCurrentRow)
{
    Cabecalho();
    // 50 mm rows under a 20 mm header fit three to a page, so the 20 records would need seven
    // pages.
    Detalhe(50);
    for (int i = 0; i < 20; ++i)
        Linha(0, i);
    // Starts from record 7 so the test can check the run puts the cursor back.
    tabela.SetRecNo(7);
    TProdutorPaginas produtor(definicao);
    int entrePaginas = 0;
    // The second call cancels: only pages 1 and 2 reach the callback, and Produzir returns false.
    produtor.EntrePaginas = [&] {
        if (++entrePaginas == 2)
            produtor.Cancelar();
    };
    std::vector<int> recebidas;
    std::vector<int> progresso;

    EXPECT_FALSE(produtor.Produzir([&](TPagina&& pagina) {
        recebidas.push_back(pagina.numero);
        progresso.push_back(produtor.Progresso());
    }));

    EXPECT_EQ(recebidas, (std::vector<int>{1, 2}));
    EXPECT_LT(progresso[0], progresso[1]);
    // Progress grows between pages and stays short of 100 on a cancelled run.
    EXPECT_LT(progresso[1], 100);
    EXPECT_EQ(tabela.RecNo(), 7);
}

// Input text, column width in mm, and the expected lines with their continuation marks.
struct CasoQuebra {
    const char* texto;
    double largura;
    QStringList linhas;
    std::vector<TContinuacao> continuacoes;
};

class QuebraTexto : public testing::TestWithParam<CasoQuebra> {};

// Quebrar gets one paragraph, a 10 pt plain font and an out list with one mark per line: Nenhuma
// for the first line, Espaco where a blank or break was consumed, and Junto where a word was
// split. At 1.96 mm per "a", five fit in 10 mm, so twelve split 5 + 5 + 2. Runs of blanks vanish
// at a break, two "\r" leave an empty line, the trailing "\n" adds nothing, and empty input gives
// one empty line.
TEST_P(QuebraTexto, BreaksAtTheLastBlankThatFitsOrInsideALongWord)
{
    const CasoQuebra& caso = GetParam();
    std::vector<TContinuacao> continuacoes;
    const QStringList linhas =
        TQuebraTexto::Quebrar({QString::fromUtf8(caso.texto)}, caso.largura, 10, false, &continuacoes);
    EXPECT_EQ(linhas, caso.linhas);
    EXPECT_EQ(continuacoes, caso.continuacoes);
    for (const QString& linha : linhas)
        EXPECT_LE(TMetricaFonte::Largura(linha, 10, false), caso.largura) << linha.toStdString();
}

using C = TContinuacao;

// At 10 pt, "aaaa " is 9.8 mm wide ("a" 1.96 mm, blank 0.98 mm).
INSTANTIATE_TEST_SUITE_P(
    Casos, QuebraTexto,
    testing::Values(CasoQuebra{"aaaa aaaa aaaa", 20, {"aaaa aaaa", "aaaa"}, {C::Nenhuma, C::Espaco}},
                    CasoQuebra{"aaaa   aaaa", 12, {"aaaa", "aaaa"}, {C::Nenhuma, C::Espaco}},
                    CasoQuebra{"aaaaaaaaaaaa", 10, {"aaaaa", "aaaaa", "aa"}, {C::Nenhuma, C::Junto, C::Junto}},
                    CasoQuebra{"aa aaaaaaaaaaaa", 10, {"aa", "aaaaa", "aaaaa", "aa"},
                               {C::Nenhuma, C::Espaco, C::Junto, C::Junto}},
                    CasoQuebra{"um\r\rdois\n", 50, {"um", "", "dois"}, {C::Nenhuma, C::Espaco, C::Espaco}},
                    CasoQuebra{"", 50, {""}, {C::Nenhuma}}));

// Input text, width in mm and the expected result, all as UTF-8.
struct CasoCorte {
    const char* texto;
    double largura;
    const char* esperado;
};

class CorteTexto : public testing::TestWithParam<CasoCorte> {};

// Cortar keeps the longest prefix that fits together with "…". "aaa…" takes 5.88 + 3.53 = 9.41 mm,
// where a fourth "a" would reach 11.37. "aa …" would fit at 8.43 mm, but the blank before the
// ellipsis is dropped. A text that fits stays whole.
TEST_P(CorteTexto, ATextTooWideEndsInAnEllipsisThatFits)
{
    const CasoCorte& caso = GetParam();
    const QString cortado = TQuebraTexto::Cortar(QString::fromUtf8(caso.texto), caso.largura, 10, false);
    EXPECT_EQ(cortado, QString::fromUtf8(caso.esperado));
    // A lone "…" comes back even when, as at 3 mm, it is wider than the width, so only longer
    // results are measured.
    if (cortado.size() > 1) {
        EXPECT_LE(TMetricaFonte::Largura(cortado, 10, false), caso.largura);
    }
}

// At 10 pt "a" is 1.96 mm, a blank 0.98 mm and "…" 3.53 mm.
INSTANTIATE_TEST_SUITE_P(
    Casos, CorteTexto,
    testing::Values(CasoCorte{"aaaaa", 9.81, "aaaaa"},                // it fits
                    CasoCorte{"aaaaaaaaaa", 9.81, "aaa…"},            // 5.9 + 3.5
                    CasoCorte{"aa aaaaaaa", 9.81, "aa…"},             // not "aa …"
                    CasoCorte{"a\xF0\x9F\x93\x8E\xF0\x9F\x93\x8E", 7.5, "a…"},  // never half a character
                    CasoCorte{"aaaaaaaaaa", 3, "…"}));

} // namespace
