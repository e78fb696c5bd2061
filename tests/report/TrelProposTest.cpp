/*
 * Checks the pages TrelPropos produces for a proposal: where header, lot, item, total, term,
 * signature and footer texts land, how lots break across pages, how only-quoted mode drops
 * unpriced items, and how supplier fields are composed into single texts. The fixture writes
 * proposal lines to a file, loads them into a TProposta, optionally edits its supplier row, and
 * builds a fresh report for each production. Tests then find printed items either by exact text or
 * by position within 0.05 mm, with positions given in millimetres from the 10 mm margin.
 */
#include "TMetricaFonte.h"
#include "TrelPropos.h"
#include "Versao.h"
#include "proposal/PropostaTestSupport.h"
#include "report/PaginasTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Page coordinates of a band's element: the margins are 10 mm.
constexpr float kMargem = 10;
// The header band starts at the top margin, so header element tops below are offsets from 10.
constexpr float kTopoCabecalho = kMargem;

// Must match the printed notice character for character, since lookups compare whole texts.
const QString kAviso = QStringLiteral(
    "Fornecedor enquadrado como microempresa ou empresa de pequeno porte (para obter os benefícios da lei "
    "complementar nº 123/2006).");

// Builds one pipe-separated item record: the lot number is zero-padded to three digits (lot 1
// gives "001"), the item number is not, and preco and descricao fill the unit-price and
// description columns. Quantity is fixed at 2,00 and the maximum price at 50,00, so a price of
// 10,00 gives an item total of 20,00.
QString LinhaItem(int lote, int item, const QString& preco, const QString& descricao = QString())
{
    return QStringLiteral("%1|LOTE %1|%2|1.1.%2|PRODUTO %2 DO LOTE %1|2,00|UN|Marca|%3|50,00|%4||Modelo||0||0|")
        .arg(lote, 3, 10, QLatin1Char('0'))
        .arg(item)
        .arg(preco, descricao);
}

// The worked example with other item lines.
QStringList ComItens(const QStringList& itens)
{
    // Replaces everything between the "#BODY" and "#END" lines with the given items; both markers
    // stay. An empty list leaves an empty body.
    QStringList linhas = LinhasExemplo();
    const auto inicio = linhas.indexOf(QStringLiteral("#BODY")) + 1;
    const auto fim = linhas.indexOf(QStringLiteral("#END"), inicio);
    linhas.erase(linhas.begin() + inicio, linhas.begin() + fim);
    for (qsizetype i = 0; i < itens.size(); ++i)
        linhas.insert(inicio + i, itens[i]);
    return linhas;
}

class TrelProposTest : public testing::Test {
protected:
    // An ASSERT inside a helper ends only the helper, so the calling test carries on after a
    // failed load.
    void Carregar(const QStringList& linhas)
    {
        // The lines are written to a file named proposta.ovl and read back through
        // LerArquivoProposta.
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), linhas)));
    }

    std::vector<TPagina> Produzir(bool somenteCotados = false)
    {
        // A new report over the same proposal each time; SomenteItensCotados must be set before
        // ProduzirTodas reads the data.
        TrelPropos relatorio(proposta);
        relatorio.SomenteItensCotados = somenteCotados;
        return relatorio.ProduzirTodas();
    }

    // Changes the supplier row: a value, or null.
    void Fornecedor(const char* campo, std::optional<QString> valor)
    {
        TDataSet& tabela = proposta.fornecedor.mdFornecedor;
        // Validation is switched off before the edit and stays off for the rest of the test.
        proposta.fornecedor.validacaoAtiva = false;
        tabela.Edit();
        TField& field = tabela.FieldByName(QString::fromLatin1(campo));
        // An empty optional clears the field to null, which differs from setting an empty string.
        if (valor)
            field.SetAsString(*valor);
        else
            field.Clear();
        tabela.Post();
    }

    BidFiles files;
    TProposta proposta;
};

// The text printed at this place; nullptr when nothing prints there.
const TItemPagina* ItemEm(const TPagina& pagina, float x, float y)
{
    // Only text items that draw are matched, within 0.05 mm on both axes; the first such item is
    // returned.
    for (const TItemPagina& item : pagina.itens)
        if (item.tipo == TItemPagina::Tipo::Texto && !SemDesenho(item) && std::abs(item.x - x) < 0.05F
            && std::abs(item.y - y) < 0.05F)
            return &item;
    return nullptr;
}

TEST_F(TrelProposTest, ThePageHeaderPutsEveryTextWhereTheLayoutSays)
{
    Carregar(LinhasCompletas());
    const TPagina pagina = Produzir().at(0);

    // Tops and lefts are offsets from the header band's origin; for growing texts the expected
    // width is the text's measured width at its size and weight.
    struct Esperado {
        const char* texto;
        float topo;
        float esquerda;
        float largura;  // 0: grows
        TAlinhamento alinhamento;
        float pontos;
        bool negrito;
    };
    using A = TAlinhamento;
    const Esperado esperados[] = {
        {"PREFEITURA MUNICIPAL DE EXEMPLO", 0.5F, 0.3F, 276.2F, A::Centro, 10, true},
        {"Pregão Eletrônico  45/2019", 6.1F, 0.3F, 276.2F, A::Centro, 10, true},
        {"PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", 11.6F, 0.3F, 276.2F, A::Centro, 12, true},
        {"CNPJ: ", 19.3F, 0.3F, 9.5F, A::Esquerda, 8, true},
        {"11.222.333/0001-81", 19.3F, 10.6F, 0, A::Esquerda, 8, false},
        {"Fornecedor :", 19.3F, 41.3F, 20.4F, A::Direita, 8, true},
        {"Exemplo Comércio Ltda", 19.3F, 63.5F, 120.9F, A::Esquerda, 8, false},
        {"E-mail:", 19.3F, 186.3F, 0, A::Esquerda, 8, true},
        {"contato@exemplo.com.br", 19.3F, 197.1F, 63.0F, A::Esquerda, 8, false},
        {"Endereço :", 23.8F, 0.3F, 16.4F, A::Esquerda, 8, true},
        // An empty complement is a value: its blank stays.
        {"Rua das Flores 100  - Centro - Curitiba/PR - CEP 80010-000", 23.8F, 18.0F, 153.7F, A::Esquerda, 8, false},
        {"Telefone:", 23.8F, 173.3F, 14.3F, A::Esquerda, 8, true},
        {"4133330000", 23.8F, 188.4F, 21.4F, A::Esquerda, 8, false},
        {"Fax:", 23.8F, 211.9F, 6.1F, A::Esquerda, 8, true},
        {"Celular:", 23.8F, 242.1F, 11.6F, A::Direita, 8, true},
        {"Inscrição Estadual:", 28.3F, 0.3F, 27.8F, A::Esquerda, 8, true},
        {"Contador:", 28.3F, 105.3F, 14.8F, A::Esquerda, 8, true},
        {"Telefone contador:", 28.3F, 225.4F, 28.3F, A::Direita, 8, true},
        {"Representante:", 32.8F, 0.3F, 23.0F, A::Esquerda, 8, true},
        {"Maria Exemplo", 32.8F, 24.3F, 78.6F, A::Esquerda, 8, false},
        {"CPF:", 32.8F, 105.0F, 7.1F, A::Esquerda, 8, true},
        {"111.444.777-35", 32.8F, 113.0F, 22.5F, A::Esquerda, 8, false},
        {"RG:", 32.8F, 162.2F, 5.6F, A::Esquerda, 8, true},
        {"Endereço representante:", 37.3F, 0.3F, 37.6F, A::Esquerda, 8, true},
        {"Rua B 10  -  - Curitiba/PR - CEP 80010-000", 37.3F, 39.2F, 174.9F, A::Esquerda, 8, false},
        {"Telefone representante:", 37.3F, 217.0F, 36.8F, A::Direita, 8, true},
        {"E-mail representante:", 41.8F, 0.3F, 0, A::Esquerda, 8, true},
        {"Banco:", 46.3F, 0.3F, 0, A::Esquerda, 8, true},
        {"1 - BB", 46.3F, 10.8F, 64.6F, A::Esquerda, 8, false},
        {"Agência:", 46.3F, 78.1F, 0, A::Esquerda, 8, true},
        {"1234-5 - Centro - Curitiba/PR", 46.3F, 91.8F, 71.4F, A::Esquerda, 8, false},
        {"Conta:", 46.3F, 168.3F, 0, A::Esquerda, 8, true},
        {"98765-0", 46.3F, 179.4F, 30.4F, A::Esquerda, 8, false},
        {"10/01/2015", 46.3F, 254.5F, 20.9F, A::Esquerda, 8, false},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.texto);
        const TItemPagina* item = ItemComTexto(pagina, QString::fromUtf8(e.texto));
        ASSERT_NE(item, nullptr);
        // For example the CNPJ value, 10.6 into the band, must sit at x ≈ 20.6.
        EXPECT_NEAR(item->x, kMargem + e.esquerda, 0.1);
        EXPECT_NEAR(item->y, kTopoCabecalho + e.topo, 0.1);
        const double largura = e.largura > 0 ? e.largura : TMetricaFonte::Largura(item->texto, e.pontos, e.negrito);
        EXPECT_NEAR(item->largura, largura, 0.1);
        EXPECT_EQ(item->alinhamento, e.alinhamento);
        EXPECT_EQ(item->pontos, e.pontos);
        EXPECT_EQ(item->negrito, e.negrito);
    }
    // Grown from their right edges.
    const TItemPagina* paginaN = ItemComTexto(pagina, QStringLiteral("Página: 1"));
    ASSERT_NE(paginaN, nullptr);
    // Right edge at 10 + 261.7 + 15.1 = 286.8 mm.
    EXPECT_NEAR(paginaN->x + paginaN->largura, kMargem + 261.7 + 15.1, 0.1);
    EXPECT_EQ(paginaN->pontos, 6);
    const TItemPagina* abertura = ItemComTexto(pagina, QStringLiteral("Data de abertura:"));
    ASSERT_NE(abertura, nullptr);
    // Its left edge lands at 238.3 mm once grown.
    EXPECT_NEAR(abertura->x, kMargem + 228.3, 0.1);

    // Looks for a line item at 10 + 31.5 + 1.05 = 42.55 mm spanning the band's 276.2 mm width.
    bool regua = false;
    for (const TItemPagina& item : pagina.itens)
        regua |= item.tipo == TItemPagina::Tipo::Linha && std::abs(item.y - (kTopoCabecalho + 31.5F + 1.05F)) < 0.05F
                 && std::abs(item.largura - 276.2F) < 0.05F;
    EXPECT_TRUE(regua) << "the rule under the accountant's line";
}

TEST_F(TrelProposTest, LotsItemsTotalsTermsSignatureAndFooterFollowTheLayout)
{
    Carregar(LinhasExemplo());
    const std::vector<TPagina> paginas = Produzir();
    ASSERT_EQ(paginas.size(), 1U);
    const TPagina& pagina = paginas[0];

    // The notice and the lot header come right under the 51.1 mm page header.
    const float topoAviso = kMargem + 51.1F;
    // Notice text at 61.1 + 0.5 = 61.6 mm.
    const TItemPagina* aviso = ItemComTexto(pagina, kAviso);
    ASSERT_NE(aviso, nullptr) << "the example's supplier is a small enterprise";
    EXPECT_NEAR(aviso->y, topoAviso + 0.5, 0.05);
    EXPECT_NEAR(aviso->x, kMargem + 0.3, 0.05);
    EXPECT_TRUE(aviso->negrito);
    // The lot header starts 5 mm below the notice, at 66.1 mm, and its texts sit at 66.4 mm.
    const float topoLote = topoAviso + 5.0F;
    const TItemPagina* lote = ItemEm(pagina, kMargem + 0.5F, topoLote + 0.3F);
    ASSERT_NE(lote, nullptr);
    EXPECT_EQ(lote->texto, QStringLiteral("Lote :"));
    EXPECT_EQ(lote->fundo, kPrata);
    EXPECT_EQ(ItemEm(pagina, kMargem + 9.8F, topoLote + 0.3F)->texto, QStringLiteral("001"));
    EXPECT_EQ(ItemEm(pagina, kMargem + 20.1F, topoLote + 0.3F)->texto, QStringLiteral("MATERIAL DE EXPEDIENTE"));

    struct Coluna {
        const char* titulo;
        float esquerdaTitulo;
        float esquerdaValor;
        const char* valor;  // of the first item
    };
    const Coluna colunas[] = {
        {"Nº Item", 0.3F, 0.3F, "001"},
        {"Descrição do Produto / Serviço", 11.6F, 11.9F, "CANETA ESFEROGRÁFICA AZUL"},
        {"Qtde.", 105.8F, 105.8F, "500,00"},
        {"Unid.", 122.2F, 122.2F, "UN"},
        {"Preço Máximo", 133.3F, 133.3F, "1,20"},
        {"Marca", 157.2F, 157.2F, "Marca A"},
        {"Modelo", 197.1F, 197.1F, "Modelo 1"},
        {"Preço Unitário", 228.1F, 228.1F, "0,85"},
        {"Preço Total", 255.1F, 255.1F, "425,00"},
    };
    // The first item row starts 8.7 mm below the lot top (74.8 mm); the column captions sit 4.8 mm
    // below it (70.9 mm).
    const float topoItem = topoLote + 8.7F;
    for (const Coluna& c : colunas) {
        SCOPED_TRACE(c.titulo);
        const TItemPagina* titulo = ItemEm(pagina, kMargem + c.esquerdaTitulo, topoLote + 4.8F);
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->texto, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(titulo->negrito);
        EXPECT_EQ(titulo->pontos, 7);
        const TItemPagina* valor = ItemEm(pagina, kMargem + c.esquerdaValor, topoItem);
        ASSERT_NE(valor, nullptr);
        EXPECT_EQ(valor->texto, QString::fromUtf8(c.valor));
        EXPECT_FALSE(valor->negrito);
        // Each value takes the alignment of its caption.
        EXPECT_EQ(valor->alinhamento, titulo->alinhamento);
    }
    // The description's paragraphs, a line each, under the item row.
    const TItemPagina* descricao = ItemEm(pagina, kMargem + 11.9F, topoItem + 3.7F);
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->texto, QStringLiteral("Corpo transparente"));
    // The second paragraph is one 7-point line height lower.
    EXPECT_EQ(ItemEm(pagina, kMargem + 11.9F, topoItem + 3.7F + static_cast<float>(TMetricaFonte::AlturaLinha(7)))
                  ->texto,
              QStringLiteral("Tinta azul"));

    // The example has two lots, and each ends with its own total.
    EXPECT_EQ(Contar(pagina, QStringLiteral("PREÇO TOTAL DO LOTE :")), 2);
    const QStringList textos = Textos(pagina);
    // The first "425,00" after the first lot-total label is the very next text, so lot 001's total
    // is the pen's 425,00.
    EXPECT_EQ(textos.indexOf(QStringLiteral("425,00"), textos.indexOf(QStringLiteral("PREÇO TOTAL DO LOTE :"))),
              textos.indexOf(QStringLiteral("PREÇO TOTAL DO LOTE :")) + 1)
        << "lot 001: only the pen has a price";
    const TItemPagina* totalGeral = ItemComTexto(pagina, QStringLiteral("4.205,00"));
    ASSERT_NE(totalGeral, nullptr);
    // The grand total has a light grey background and is in the price-total column at 265.1 mm,
    // level with its label at 229.1 mm.
    EXPECT_EQ(totalGeral->fundo, 0xE1E1E1U);
    EXPECT_NEAR(totalGeral->x, kMargem + 255.1, 0.05);
    const TItemPagina* rotuloTotal = ItemComTexto(pagina, QStringLiteral("TOTAL DA PROPOSTA :"));
    EXPECT_NEAR(rotuloTotal->x, kMargem + 219.1, 0.05);
    EXPECT_NEAR(totalGeral->y, rotuloTotal->y, 0.01);

    const TItemPagina* validade = ItemComTexto(pagina, QStringLiteral("Validade da proposta: 60 dias"));
    const TItemPagina* prazo = ItemComTexto(pagina, QStringLiteral("Prazo de entrega: 10 dias"));
    ASSERT_TRUE(validade && prazo);
    // The total in words, right under the figure.
    const TItemPagina* extenso = ItemComTexto(pagina, QStringLiteral("(quatro mil, duzentos e cinco reais)"));
    ASSERT_NE(extenso, nullptr);
    // The words sit 5.0 − 1.1 = 3.9 mm below the label, right-aligned with the figure.
    EXPECT_NEAR(extenso->y, rotuloTotal->y - 1.1 + 5.0, 0.05);
    EXPECT_NEAR(extenso->x + extenso->largura, totalGeral->x + totalGeral->largura, 0.05);
    EXPECT_NEAR(validade->y, rotuloTotal->y - 1.1 + 9.0 + 1.1, 0.05);
    EXPECT_NEAR(prazo->y - validade->y, 4.5, 0.05);
    EXPECT_NEAR(validade->x, kMargem + 2.1, 0.05);
    const TItemPagina* assinatura = ItemComTexto(pagina, QStringLiteral("CNPJ: 11.222.333/0001-81"));
    ASSERT_NE(assinatura, nullptr);
    EXPECT_EQ(assinatura->alinhamento, TAlinhamento::Centro);
    EXPECT_NEAR(assinatura->x, kMargem + 77.5, 0.05);
    // The centred CNPJ line of the signature sits −1.1 + 10.3 + 7.4 = 16.6 mm below the validity
    // line.
    EXPECT_NEAR(assinatura->y, validade->y - 1.1 + 10.3 + 7.4, 0.05);

    const TItemPagina* rodape = ItemComTexto(pagina, QStringLiteral("Proposta - ") + QString::fromUtf8(kTextoVersao));
    ASSERT_NE(rodape, nullptr);
    // 210 − 10 − 3.7 + 0.5 = 196.8 mm, in 6-point type.
    EXPECT_NEAR(rodape->y, 210 - kMargem - 3.7 + 0.5, 0.05);
    EXPECT_EQ(rodape->pontos, 6);
    // Exactly one text is shaped like a date and time; it is right-aligned to 287 mm and has no
    // background.
    const QRegularExpression quando(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    const QStringList datas = textos.filter(quando);
    ASSERT_EQ(datas.size(), 1);
    const TItemPagina* data = ItemComTexto(pagina, datas[0]);
    EXPECT_NEAR(data->x + data->largura, kMargem + 277, 0.05);
    EXPECT_EQ(data->fundo, kSemCor);
}

TEST_F(TrelProposTest, ALotRunningOverAPageBreakRepeatsItsTitleAndCaptionsUnderTheHeaderAndNotice)
{
    QStringList itens;
    // An item with its description takes 7.9 mm: 15 fit under the headers.
    for (int item = 1; item <= 20; ++item)
        itens.append(LinhaItem(1, item, QStringLiteral("10,00"), QStringLiteral("Uma descrição")));
    // A second lot with one plain item follows the twenty.
    itens.append(LinhaItem(2, 1, QStringLiteral("10,00")));
    Carregar(ComItens(itens));

    const std::vector<TPagina> paginas = Produzir();

    // Twenty items at fifteen per page need two pages.
    ASSERT_EQ(paginas.size(), 2U);
    const QStringList segunda = Textos(paginas[1]);
    // The notice is on page 2 but not first, since header texts precede it.
    const qsizetype aviso = segunda.indexOf(kAviso);
    ASSERT_GT(aviso, 0);
    // Right after the notice, the lot's caption, number and name and the first column caption
    // repeat before the remaining items.
    EXPECT_EQ(segunda.mid(aviso + 1, 4),
              (QStringList{"Lote :", "001", "LOTE 001", "Nº Item"}));
    // Same place as on page 1: 10 + 51.1 + 5.0 + 0.3 = 66.4 mm.
    EXPECT_NEAR(ItemComTexto(paginas[1], QStringLiteral("Lote :"))->y, kMargem + 51.1 + 5.0 + 0.3, 0.05);
    EXPECT_EQ(Contar(paginas, QStringLiteral("PREÇO TOTAL DO LOTE :")), 2) << "one total per lot";
    EXPECT_EQ(Contar(paginas[1], QStringLiteral("Página: 2")), 1);
    // 2,00 × 10,00 = 20,00 per item and 20 items give 400,00; the proposal total is 420,00, so
    // 400,00 appears only as lot 001's total.
    EXPECT_EQ(Contar(paginas, QStringLiteral("400,00")), 1) << "the total of lot 001's 20 items of 20,00";
}

TEST_F(TrelProposTest, ItemsOfOneLotApartInTheTableFormTwoGroups)
{
    // Lot 1, lot 2, then lot 1 again: the second lot-1 item opens a third group instead of joining
    // the first.
    Carregar(ComItens({LinhaItem(1, 1, QStringLiteral("1,00")), LinhaItem(2, 1, QStringLiteral("2,00")),
                       LinhaItem(1, 2, QStringLiteral("3,00"))}));

    const TPagina pagina = Produzir().at(0);

    EXPECT_EQ(Contar(pagina, QStringLiteral("Lote :")), 3);
    EXPECT_EQ(Contar(pagina, QStringLiteral("PREÇO TOTAL DO LOTE :")), 3);
    const QStringList textos = Textos(pagina);
    // The first money texts of the first row in table order: quantity 2,00, maximum price 50,00,
    // then unit price 1,00.
    EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^\\d+,00$"))).mid(0, 3),
              (QStringList{"2,00", "50,00", "1,00"}));
    // 2 × (1,00 + 2,00 + 3,00) = 12,00.
    EXPECT_EQ(Contar(pagina, QStringLiteral("12,00")), 1) << "the proposal total";
}

TEST_F(TrelProposTest, OnlyQuotedItemsLeavesNoTraceOfAnUnpricedLotAndKeepsTheTotal)
{
    // Lot 001 has only unpriced items (0,00 and an empty price); lot 002 has one at 5,00 and one
    // at 0,00.
    Carregar(ComItens({LinhaItem(1, 1, QStringLiteral("0,00"), QStringLiteral("Descrição sem preço")),
                       LinhaItem(1, 2, QString()), LinhaItem(2, 1, QStringLiteral("5,00"), QStringLiteral("Cotado")),
                       LinhaItem(2, 2, QStringLiteral("0,00"), QStringLiteral("Também sem preço"))}));
    TDataSet& produtos = proposta.mdProdutos;
    // Saved to show that producing the report puts the product cursor back.
    const int linhaAntes = produtos.RecNo();

    // The same loaded proposal is produced in both modes.
    const QStringList todos = Textos(Produzir(false).at(0));
    const QStringList cotados = Textos(Produzir(true).at(0));

    EXPECT_EQ(todos.count(QStringLiteral("Lote :")), 2);
    EXPECT_TRUE(todos.contains(QStringLiteral("Descrição sem preço")));
    EXPECT_EQ(cotados.count(QStringLiteral("Lote :")), 1);
    EXPECT_EQ(cotados.count(QStringLiteral("PREÇO TOTAL DO LOTE :")), 1);
    for (const char* ausente : {"LOTE 001", "PRODUTO 1 DO LOTE 001", "Descrição sem preço", "Também sem preço",
                                "PRODUTO 2 DO LOTE 002"})
        EXPECT_FALSE(cotados.contains(QString::fromUtf8(ausente))) << ausente;
    EXPECT_TRUE(cotados.contains(QStringLiteral("Cotado")));
    // 2 × 5,00 = 10,00 is at once the item, lot 002 and proposal total; unpriced items add
    // nothing, so full mode shows it three times as well.
    EXPECT_EQ(cotados.count(QStringLiteral("10,00")), 3) << "item, lot and proposal totals";
    EXPECT_EQ(todos.count(QStringLiteral("10,00")), 3);

    // Producing in either mode leaves the product table filtered, unmodified and on its former
    // row.
    EXPECT_TRUE(produtos.Filtered()) << "the lot filter is back on";
    EXPECT_FALSE(proposta.Alterada()) << "printing changes nothing";
    EXPECT_EQ(produtos.RecNo(), linhaAntes);
}

TEST_F(TrelProposTest, NoItemsStillPrintsHeaderTotalTermsSignatureAndFooter)
{
    // An empty body still yields a first page.
    Carregar(ComItens({}));
    const QStringList textos = Textos(Produzir().at(0));
    for (const char* texto : {"PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", "TOTAL DA PROPOSTA :", "0,00",
                              "Validade da proposta: 60 dias", "CNPJ: 11.222.333/0001-81"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(texto))) << texto;
    EXPECT_FALSE(textos.contains(QStringLiteral("Lote :")));
}

// What a composed element prints for some supplier values; fields not
// listed are null.
struct CasoTexto {
    // For a negative topo, its first word is also the prefix searched for among the printed texts.
    const char* caso;
    std::vector<std::pair<const char*, const char*>> campos;  // nullptr: null
    // Cleared before campos are set, so a field in both lists ends with its value.
    std::vector<const char*> nulos;
    float esquerda;  // of the element; the signature line is looked up by its prefix
    // Negative means the text is found by its prefix instead of by position.
    float topo;
    const char* esperado;  // nullptr: the element prints nothing
};

// Combines the fixture with one CasoTexto per instance.
class TextosCompostos : public TrelProposTest, public testing::WithParamInterface<CasoTexto> {};

TEST_P(TextosCompostos, ComposeTheSupplierValues)
{
    Carregar(LinhasExemplo());
    const CasoTexto& caso = GetParam();
    // Nulls first, then values.
    for (const char* campo : caso.nulos)
        Fornecedor(campo, std::nullopt);
    for (const auto& [campo, valor] : caso.campos)
        Fornecedor(campo, QString::fromUtf8(valor));

    const TPagina pagina = Produzir().at(0);

    if (caso.topo < 0) {
        // Terms and signature sit after the last lot: found by their texts.
        const QStringList textos = Textos(pagina);
        // The first word of the case name: "Validade 2" gives "Validade", "CPF: assinatura pessoa"
        // gives "CPF:". A space and a non-space must follow it, so a bare "CNPJ: " label is not
        // matched.
        const QString prefixo = QString::fromUtf8(caso.caso).section(u' ', 0, 0);
        const QStringList achados = textos.filter(QRegularExpression(QStringLiteral("^") + prefixo + QStringLiteral(" \\S")));
        if (caso.esperado)
            EXPECT_EQ(achados, QStringList{QString::fromUtf8(caso.esperado)});
        else
            EXPECT_TRUE(achados.isEmpty()) << achados.join(u'|').toStdString();
        return;
    }
    const TItemPagina* item = ItemEm(pagina, kMargem + caso.esquerda, kTopoCabecalho + caso.topo);
    if (caso.esperado) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->texto, QString::fromUtf8(caso.esperado));
    } else {
        // gtest streams the message only on failure, that is, only when an item was found, so item
        // is not null there.
        EXPECT_EQ(item, nullptr) << item->texto.toStdString();
    }
}

// Nulled before each address, representative or agency case, so only the listed values reach the
// composed text.
const std::vector<const char*> kEndereco = {"ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP"};
const std::vector<const char*> kEnderecoRep = {"ENDERECOREPRESENTANTE", "NUMEROREPRESENTANTE",
                                               "COMPLEMENTOREPRESENTANTE", "BAIRROREPRESENTANTE",
                                               "CIDADEREPRESENTANTE", "UFREPRESENTANTE", "CEPREPRESENTANTE"};
const std::vector<const char*> kAgencia = {"AGENCIA", "DIGITOAGENCIA", "NOMEAGENCIA", "CIDADEAGENCIA", "UFAGENCIA"};

// Validity prints "dia" up to 1 and "dias" from 2; a month term gives "mes" or "meses"; an unknown
// or null unit leaves the bare number; an unknown bank code or null bank prints nothing; a null
// person type prints the CNPJ form.
INSTANTIATE_TEST_SUITE_P(
    Regras, TextosCompostos,
    testing::Values(
        CasoTexto{"Licitacao", {}, {}, 0.3F, 6.1F, "Pregão Eletrônico  45/2019"},
        CasoTexto{"Endereco so numero", {{"NUMERO", "12"}}, kEndereco, 18.0F, 23.8F, " 12"},
        CasoTexto{"Endereco completo",
                  {{"ENDERECO", "Rua A"}, {"NUMERO", " 12 "}, {"COMPLEMENTO", ""}, {"BAIRRO", "Centro"},
                   {"CIDADE", "Curitiba"}, {"UF", "PR"}, {"CEP", "80010000"}},
                  kEndereco, 18.0F, 23.8F, "Rua A 12  - Centro - Curitiba/PR - CEP 80010-000"},
        CasoTexto{"Endereco CEP curto", {{"ENDERECO", "Rua A"}, {"CEP", "123"}}, kEndereco, 18.0F, 23.8F,
                  "Rua A - CEP 123-"},
        CasoTexto{"Representante so numero", {{"NUMEROREPRESENTANTE", "12"}}, kEnderecoRep, 39.2F, 37.3F, "12"},
        CasoTexto{"Representante so CEP", {{"CEPREPRESENTANTE", "80010000"}}, kEnderecoRep, 39.2F, 37.3F,
                  "CEP 80010-000"},
        CasoTexto{"Representante em branco", {{"ENDERECOREPRESENTANTE", "  "}, {"NUMEROREPRESENTANTE", "5"}},
                  kEnderecoRep, 39.2F, 37.3F, "  5"},
        CasoTexto{"Representante",
                  {{"ENDERECOREPRESENTANTE", "Rua B"}, {"CIDADEREPRESENTANTE", " Curitiba "},
                   {"UFREPRESENTANTE", "PR"}, {"CEPREPRESENTANTE", "80010000"}},
                  kEnderecoRep, 39.2F, 37.3F, "Rua B - Curitiba/PR - CEP 80010-000"},
        CasoTexto{"Representante nada", {}, kEnderecoRep, 39.2F, 37.3F, nullptr},
        CasoTexto{"Banco", {{"BANCO", "1"}}, {}, 10.8F, 46.3F, "1 - BB"},
        CasoTexto{"Banco nenhum", {}, {"BANCO"}, 10.8F, 46.3F, nullptr},
        CasoTexto{"Banco desconhecido", {{"BANCO", "9999"}}, {}, 10.8F, 46.3F, nullptr},
        CasoTexto{"Agencia completa",
                  {{"AGENCIA", "1234"}, {"DIGITOAGENCIA", "5"}, {"NOMEAGENCIA", "Centro"},
                   {"CIDADEAGENCIA", "Curitiba"}, {"UFAGENCIA", "PR"}},
                  kAgencia, 91.8F, 46.3F, "1234-5 - Centro - Curitiba/PR"},
        CasoTexto{"Agencia so numero", {{"AGENCIA", "1234"}}, kAgencia, 91.8F, 46.3F, "1234"},
        CasoTexto{"Agencia sem numero", {{"NOMEAGENCIA", " X "}}, kAgencia, 91.8F, 46.3F, " -  X "},
        CasoTexto{"Conta", {{"CONTA", "98765"}, {"DIGITOCONTA", "0"}}, {}, 179.4F, 46.3F, "98765-0"},
        CasoTexto{"Conta sem digito", {{"CONTA", "98765"}}, {"DIGITOCONTA"}, 179.4F, 46.3F, "98765"},
        CasoTexto{"Conta digito vazio", {{"DIGITOCONTA", ""}}, {"CONTA"}, 179.4F, 46.3F, "-"},
        CasoTexto{"Documento pessoa", {{"TIPOPESSOAFORNECEDOR", "1"}}, {}, 0.3F, 19.3F, "CPF: "},
        CasoTexto{"Documento nulo", {}, {"TIPOPESSOAFORNECEDOR"}, 0.3F, 19.3F, "CNPJ: "},
        CasoTexto{"Validade 1", {{"VALIDADEPROPOSTA", "1"}}, {}, 0, -1, "Validade da proposta: 1 dia"},
        CasoTexto{"Validade 0", {{"VALIDADEPROPOSTA", "0"}}, {}, 0, -1, "Validade da proposta: 0 dia"},
        CasoTexto{"Validade -3", {{"VALIDADEPROPOSTA", "-3"}}, {}, 0, -1, "Validade da proposta: -3 dia"},
        CasoTexto{"Validade 2", {{"VALIDADEPROPOSTA", "2"}}, {}, 0, -1, "Validade da proposta: 2 dias"},
        CasoTexto{"Validade 30", {{"VALIDADEPROPOSTA", "30"}}, {}, 0, -1, "Validade da proposta: 30 dias"},
        CasoTexto{"Validade nula", {}, {"VALIDADEPROPOSTA"}, 0, -1, nullptr},
        CasoTexto{"Prazo 1 M", {{"PRAZOENTREGA", "1"}, {"UNIDADEPRAZOENTREGA", "M"}}, {}, 0, -1,
                  "Prazo de entrega: 1 mes"},
        CasoTexto{"Prazo 2 M", {{"PRAZOENTREGA", "2"}, {"UNIDADEPRAZOENTREGA", "M"}}, {}, 0, -1,
                  "Prazo de entrega: 2 meses"},
        CasoTexto{"Prazo 10 D", {{"PRAZOENTREGA", "10"}, {"UNIDADEPRAZOENTREGA", "D"}}, {}, 0, -1,
                  "Prazo de entrega: 10 dias"},
        CasoTexto{"Prazo 1 D", {{"PRAZOENTREGA", "1"}, {"UNIDADEPRAZOENTREGA", "D"}}, {}, 0, -1,
                  "Prazo de entrega: 1 dia"},
        CasoTexto{"Prazo sem unidade", {{"PRAZOENTREGA", "5"}}, {"UNIDADEPRAZOENTREGA"}, 0, -1,
                  "Prazo de entrega: 5"},
        CasoTexto{"Prazo unidade outra", {{"PRAZOENTREGA", "5"}, {"UNIDADEPRAZOENTREGA", "X"}}, {}, 0, -1,
                  "Prazo de entrega: 5"},
        CasoTexto{"Prazo nulo", {}, {"PRAZOENTREGA"}, 0, -1, nullptr},
        CasoTexto{"CPF: assinatura pessoa", {{"TIPOPESSOAFORNECEDOR", "1"}, {"CNPJ", "11144477735"}}, {}, 0, -1,
                  "CPF: 111.444.777-35"},
        CasoTexto{"CNPJ: assinatura nula", {}, {"TIPOPESSOAFORNECEDOR"}, 0, -1, "CNPJ: 11.222.333/0001-81"}),
    [](const testing::TestParamInfo<CasoTexto>& parametro) {
        // gtest names allow only letters, digits and underscores: "Validade -3" becomes
        // "Validade__3".
        QString nome = QString::fromUtf8(parametro.param.caso);
        nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return nome.toStdString();
    });

// Items' texts on a page, at a column's left edge, each wrapped text's
// lines joined back: what a reader of that column reads, top to bottom.
QStringList TextosDaColuna(const TPagina& pagina, float esquerda)
{
    QStringList textos;
    for (const TItemPagina& item : pagina.itens) {
        // Only text items within 0.05 mm of the column's left edge count.
        if (item.tipo != TItemPagina::Tipo::Texto || std::abs(item.x - kMargem - esquerda) > 0.05F)
            continue;
        // Every wrapped line must fit inside its box.
        EXPECT_LE(item.larguraTexto, item.largura + 1e-3F) << item.texto.toStdString();
        // A line that does not continue another starts a new text; continuations are appended,
        // with a space when marked Espaco.
        if (item.continuacao == TContinuacao::Nenhuma || textos.isEmpty())
            textos.append(item.texto);
        else
            textos.back() += (item.continuacao == TContinuacao::Espaco ? QStringLiteral(" ") : QString()) + item.texto;
    }
    return textos;
}

TEST_F(TrelProposTest, ProductAndUnitWrapInTheirColumnsAndGrowTheRowWhileOtherTextsEndInAnEllipsis)
{
    const QString nome = QStringLiteral(
        "SERINGA DESCARTÁVEL 10 ML COM AGULHA 25 X 7 MM, BICO LUER LOCK, ESTÉRIL, EMBALAGEM INDIVIDUAL");
    const QString rg = QStringLiteral("12.345.678-9 SSP/PR");
    // The long name goes into the product column and "RESMA" into the unit column of the first
    // item.
    QString longo = WithColumn(LinhaItem(1, 1, QStringLiteral("1,11")), 5, nome);
    longo = WithColumn(longo, 7, QStringLiteral("RESMA"));
    Carregar(ComItens({longo, LinhaItem(1, 2, QStringLiteral("3,33"))}));
    Fornecedor("RGREPRESENTANTE", rg);

    const TPagina pagina = Produzir().at(0);

    // The wrapped lines of the product name join back into the whole name.
    EXPECT_EQ(TextosDaColuna(pagina, 11.9F), (QStringList{nome, QStringLiteral("PRODUTO 2 DO LOTE 001")}));
    EXPECT_EQ(TextosDaColuna(pagina, 122.2F),
              (QStringList{QStringLiteral("Unid."), QStringLiteral("RESMA"), QStringLiteral("UN")}));
    // One word is never cut in two ("RES" / "MA"): it prints smaller.
    const TItemPagina* unidade = ItemComTexto(pagina, QStringLiteral("RESMA"));
    ASSERT_NE(unidade, nullptr);
    // The unit prints below 7 points so it fits unbroken.
    EXPECT_LT(unidade->pontos, 7.0F);
    // Two lines of 7 pt where the row holds 3.4 mm: the next row moves down.
    const TItemPagina* primeiro = ItemComTexto(pagina, QStringLiteral("1,11"));
    const TItemPagina* segundo = ItemComTexto(pagina, QStringLiteral("3,33"));
    ASSERT_TRUE(primeiro && segundo);
    // The row pitch of 3.7 mm grows by two 7-point line heights less the 3.4 mm the row already
    // holds.
    EXPECT_NEAR(segundo->y - primeiro->y, 3.7 + 2 * TMetricaFonte::AlturaLinha(7) - 3.4, 1e-3);

    // The representative's RG value in the header is cut to its 22.5 mm box and ends in an
    // ellipsis, its visible part being a prefix of the full RG.
    const TItemPagina* cortado = ItemEm(pagina, kMargem + 168.5F, kTopoCabecalho + 32.8F);
    ASSERT_NE(cortado, nullptr);
    EXPECT_TRUE(cortado->texto.endsWith(u'…')) << cortado->texto.toStdString();
    EXPECT_TRUE(rg.startsWith(cortado->texto.chopped(1)));
    EXPECT_LE(cortado->larguraTexto, 22.5F);
}

// However many items come first, the item with a description lands once
// at the foot of the first page with room for its row but not for both.
TEST_F(TrelProposTest, AnItemsDescriptionNeverStartsAPageWithoutItsItem)
{
    // Each count from 20 to 45 moves the described item to a different place on the page; on every
    // page the item and its description must appear equally often.
    for (int antes = 20; antes <= 45; ++antes) {
        QStringList itens;
        for (int i = 1; i <= antes; ++i)
            itens.append(LinhaItem(1, i, QStringLiteral("1,00")));
        itens.append(WithColumn(LinhaItem(1, antes + 1, QStringLiteral("1,00"), QStringLiteral("SUA DESCRIÇÃO")), 5,
                                QStringLiteral("ITEM COM DESCRIÇÃO")));
        Carregar(ComItens(itens));

        const std::vector<TPagina> paginas = Produzir();

        for (const TPagina& pagina : paginas)
            EXPECT_EQ(Contar(pagina, QStringLiteral("ITEM COM DESCRIÇÃO")),
                      Contar(pagina, QStringLiteral("SUA DESCRIÇÃO")))
                << antes << " items before it, page " << pagina.numero;
    }
}

TEST_F(TrelProposTest, TheMicroEnterpriseNoticeFollowsTheSupplierFlag)
{
    Carregar(LinhasExemplo());
    // "1" prints the notice once; "0" and null print none.
    for (const auto& [valor, aviso] : std::vector<std::pair<std::optional<QString>, int>>{
             {QStringLiteral("1"), 1}, {QStringLiteral("0"), 0}, {std::nullopt, 0}}) {
        Fornecedor("MICROPEQEMPRESA", valor);
        EXPECT_EQ(Contar(Produzir().at(0), kAviso), aviso) << valor.value_or(QStringLiteral("nulo")).toStdString();
    }
}

} // namespace
