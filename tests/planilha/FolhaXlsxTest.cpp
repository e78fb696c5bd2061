/*
 * Tests the streaming worksheet reader. Folha builds a worksheet part whose first row holds the
 * titles. Ler feeds it through a TXmlEmFluxo over an in-memory QBuffer into LerFolha and a
 * TMontagemPlanilha, and Concluir gives the rows read. Each read also gets the two shared strings
 * parsed by Compartilhados, so a cell with t="s" and value 0 or 1 takes one of them. Each
 * parameterised case gives one data row and checks its row number and its Lote, Marca and price
 * cells through the program's column constants. Each malformed case must end in an Exception
 * carrying the invalid-XLSX message.
 */
#include "Errors.h"
#include "TFolhaXlsx.h"
#include "TXmlEmFluxo.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ColunasPlanilha::kColunas;

// A worksheet of the titles Lote, Item, Marca and Preço unitário in
// columns A to D, and the rows given below them.
QByteArray Folha(const QByteArray& linhas)
{
    // The default namespace and the prefix x are bound to the same URI, so the x: rows of
    // PrefixosDeEspacoDeNomes are the same elements as unprefixed ones. The title row is always
    // row 1, which makes a following row without an r attribute row 2, as SemReferencias expects.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                      " xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Lote</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><t>Marca</t></is></c>"
                      "<c r=\"D1\" t=\"inlineStr\"><is><t>Pre\xC3\xA7o unit\xC3\xA1rio</t></is></c></row>")
           + linhas + "</sheetData></worksheet>";
}

// Parses a fixed shared-string part on each call. Item 0 is plain text. Item 1 is two runs, the
// second keeping its trailing space through xml:space, followed by a phonetic reading and its
// properties. The expected result, "Marca S" and "Rica ", shows that runs are joined and the
// phonetic text is dropped.
std::vector<QString> Compartilhados()
{
    QBuffer parte;
    parte.setData("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\">"
                  "<si><t>Marca S</t></si>"
                  "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>Ri</t></r><r><t xml:space=\"preserve\">ca </t></r>"
                  "<rPh sb=\"0\" eb=\"1\"><t>fon\xC3\xA9tica</t></rPh><phoneticPr fontId=\"1\"/></si></sst>");
    // The buffer is filled before it is opened read-only, so the reader sees the whole part from
    // its start.
    parte.open(QIODevice::ReadOnly);
    TXmlEmFluxo xml(parte);
    return LerTextosCompartilhados(xml);
}

// Reads one worksheet with the shared strings of Compartilhados. The title row is not among the
// rows returned, which is why each case below expects exactly one.
TPlanilhaLida Ler(const QByteArray& folha)
{
    QBuffer parte;
    parte.setData(folha);
    parte.open(QIODevice::ReadOnly);
    TXmlEmFluxo xml(parte);
    TMontagemPlanilha montagem;
    LerFolha(xml, Compartilhados(), montagem);
    return montagem.Concluir();
}

TEST(PlanilhaFolhaXlsxTest, SharedStringsTakeTheTextOfEveryRunButThePhoneticReading)
{
    EXPECT_EQ(Compartilhados(), (std::vector<QString>{QStringLiteral("Marca S"), QStringLiteral("Rica ")}));
}

struct FolhaCase {
    const char* nome;
    const char* linhas;
    int numero;                      // of the only row read
    std::optional<QString> marca;    // none: an empty cell
    std::optional<double> preco;     // none: the price cell's text is `precoTexto`
    const char* precoTexto = nullptr;
};

class PlanilhaFolhaXlsxTest : public testing::TestWithParam<FolhaCase> {};

TEST_P(PlanilhaFolhaXlsxTest, CellsReadAsTheSpreadsheetKeepsThem)
{
    const FolhaCase& caso = GetParam();
    QByteArray folha = Folha(caso.linhas);
    // The Utf16 case re-encodes the whole part as UTF-16 behind a byte-order mark while its
    // declaration still names UTF-8, so it passes only if the reader goes by the mark.
    // texto.size() counts 16-bit units, hence two bytes each, in the host's byte order.
    if (QByteArrayView(caso.nome) == "Utf16") {
        const QString texto = QString::fromUtf8(folha);
        folha = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    }
    const TPlanilhaLida planilha = Ler(folha);
    ASSERT_EQ(planilha.linhas.size(), 1u);
    const TLinhaLida& linha = planilha.linhas[0];
    EXPECT_EQ(linha.numero, caso.numero);
    // celulas is indexed by the program's columns, not by the sheet's letters: Lote sits in column
    // A of the sheet and is read through kLote.
    EXPECT_EQ(linha.celulas[ColunasPlanilha::kLote].tipo, TCelula::Tipo::Numero);
    EXPECT_EQ(linha.celulas[ColunasPlanilha::kLote].numero, 1);
    const TCelula& marca = linha.celulas[8];
    // Guards the literal index 8 used just above: if the column list is reordered, this assertion
    // fails rather than the Marca checks testing another column.
    ASSERT_EQ(kColunas[8].Titulo(), QStringLiteral("Marca"));
    if (caso.marca) {
        EXPECT_EQ(marca.tipo, TCelula::Tipo::Texto);
        EXPECT_EQ(marca.texto, *caso.marca);
    } else {
        EXPECT_EQ(marca.tipo, TCelula::Tipo::Vazia);
    }
    const TCelula& preco = linha.celulas[ColunasPlanilha::kPrecoUnitario];
    if (caso.preco) {
        EXPECT_EQ(preco.tipo, TCelula::Tipo::Numero);
        EXPECT_DOUBLE_EQ(preco.numero, *caso.preco);
    } else {
        EXPECT_EQ(preco.tipo, TCelula::Tipo::Texto);
        EXPECT_EQ(preco.texto, QString::fromUtf8(caso.precoTexto));
    }
}

// In SemReferencias, cells without r fill A to D in order, so 7 lands in Item, M in Marca and 3 in
// the price. In LinhaEColunaAlemDaAnterior, the cell after C9 goes to D9. In
// EscapesEQuebrasDeLinha, _x000D_ and &#13; give a carriage return, while a literal CR LF or a
// lone CR becomes a line feed. In CelulasAutoFechadas, the self-closed C2 is empty and the padded
// 1e2 reads as 100. In Erros, both error cells stay text.
INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaFolhaXlsxTest,
    testing::Values(
        FolhaCase{"Entidades",
                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>A&amp;B &lt;&#233;&#xE9;"
                  "&quot;&apos;&gt;</t></is></c><c r=\"D2\"><v>1.5</v></c></row>",
                  2, QStringLiteral("A&B <éé\"'>"), 1.5},
        FolhaCase{"PrefixosDeEspacoDeNomes",
                  "<x:row r=\"2\"><x:c r=\"A2\"><x:v>1</x:v></x:c><x:c r=\"C2\" t=\"inlineStr\"><x:is><x:t>M</x:t>"
                  "</x:is></x:c><x:c r=\"D2\"><x:v>2</x:v></x:c></x:row>",
                  2, QStringLiteral("M"), 2},
        FolhaCase{"SemReferencias",
                  "<row><c><v>1</v></c><c><v>7</v></c><c t=\"inlineStr\"><is><t>M</t></is></c><c><v>3</v></c></row>",
                  2, QStringLiteral("M"), 3},
        FolhaCase{"LinhaEColunaAlemDaAnterior",
                  "<row r=\"9\"><c r=\"A9\"><v>1</v></c><c r=\"C9\" t=\"s\"><v>0</v></c><c><v>4</v></c></row>", 9,
                  QStringLiteral("Marca S"), 4},
        FolhaCase{"TextoRicoEmbutido",
                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>Mar</t>"
                  "</r><r><t xml:space=\"preserve\">ca </t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></is></c>"
                  "<c r=\"D2\"><v>1</v></c></row>",
                  2, QStringLiteral("Marca "), 1},
        FolhaCase{"TextoCompartilhadoRico",
                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"s\"><v>1</v></c><c r=\"D2\"><v>1</v></c></row>",
                  2, QStringLiteral("Rica "), 1},
        FolhaCase{"CelulasAutoFechadas",
                  "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1</v></c><c r=\"C2\" s=\"1\"/><c r=\"D2\" s=\"2\" t=\"n\"><v>"
                  " 1e2 </v></c></row>",
                  2, std::nullopt, 100},
        FolhaCase{"FormulasComValor",
                  "<row r=\"2\"><c r=\"A2\"><f>1</f><v>1</v></c><c r=\"C2\" t=\"str\"><f>\"M\"&amp;\"&lt;\"</f><v>M"
                  "&amp;Cia</v></c><c r=\"D2\"><f t=\"shared\" ref=\"D2:D3\" si=\"0\">ROUND(1,2)</f><v>0.25</v></c>"
                  "</row>",
                  2, QStringLiteral("M&Cia"), 0.25},
        FolhaCase{"Erros",
                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"e\"><v>#N/A</v></c><c r=\"D2\" "
                  "t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>",
                  2, QStringLiteral("#N/A"), std::nullopt, "#DIV/0!"},
        FolhaCase{"ComentariosInstrucoesECdata",
                  "<!-- a <row> in a comment --><row r=\"2\"><?mso x=\"1\"?><c r=\"A2\"><v>1</v></c><c r=\"C2\" "
                  "t=\"inlineStr\"><is><t><![CDATA[a<b>&amp;]]><!-- c --> c</t></is></c><c r=\"D2\"><v>1</v></c>"
                  "</row>",
                  2, QStringLiteral("a<b>&amp; c"), 1},
        FolhaCase{"EscapesEQuebrasDeLinha",
                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>A_x000D_B\r\nC\rD"
                  "&#13;</t></is></c><c r=\"D2\"><v>1</v></c></row>",
                  2, QStringLiteral("A\rB\nC\nD\r"), 1},
        FolhaCase{"ColunasSemTituloPassadas",
                  "<row r=\"2\" spans=\"1:9\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>M</t></is>"
                  "</c><c r=\"D2\"><v>1</v></c><c r=\"E2\" t=\"inlineStr\"><is><r><t>x</t></r></is></c><c r=\"F2\">"
                  "<f>&lt;</f><v>&amp;</v><extLst><ext uri='x'/></extLst></c></row>",
                  2, QStringLiteral("M"), 1},
        FolhaCase{"Utf16", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>A\xC3\xA7\xC3\xA3o"
                           "</t></is></c><c r=\"D2\"><v>1</v></c></row>",
                  2, QStringLiteral("Ação"), 1}),
    [](const testing::TestParamInfo<FolhaCase>& caso) { return std::string(caso.param.nome); });

struct MalFormadaCase {
    const char* nome;
    QByteArray folha;
};

class PlanilhaFolhaMalFormadaTest : public testing::TestWithParam<MalFormadaCase> {};

// Each malformed part must end in an Exception with this message; if Ler returns, FAIL marks the
// case as read. An exception of another type escapes the catch and fails the test too.
TEST_P(PlanilhaFolhaMalFormadaTest, IsNoValidSpreadsheet)
{
    try {
        Ler(GetParam().folha);
        FAIL() << "read";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("O arquivo não é uma planilha XLSX válida."));
    }
}

// EntidadeEmColunaPassada shows that a column with no title is still checked. Interrompida drops
// the last 20 bytes, cutting the closing tags in the middle. DeclaracaoDeTipo is refused although
// its entity is never used, and ProfundaDemais nests 300 elements inside sheetData.
// TextoCompartilhadoQueNaoExiste asks for index 2 of two shared strings.
INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaFolhaMalFormadaTest,
    testing::Values(
        MalFormadaCase{"MarcasCruzadas", Folha("<row r=\"2\"><c r=\"A2\"><v>1</v></row></c>")},
        MalFormadaCase{"EntidadeNaoDeclarada", Folha("<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&nbsp;</v></c></row>")},
        MalFormadaCase{"EntidadeEmColunaPassada", Folha("<row r=\"2\"><c r=\"F2\" t=\"str\"><v>&nbsp;</v></c></row>")},
        MalFormadaCase{"CaracterNaoPermitido", Folha("<row r=\"2\"><c r=\"C2\" t=\"str\"><v>&#0;</v></c></row>")},
        MalFormadaCase{"Utf8Invalido", Folha("<row r=\"2\"><c r=\"C2\" t=\"str\"><v>\xC3(</v></c></row>")},
        MalFormadaCase{"ElementoDentroDoTexto", Folha("<row r=\"2\"><c r=\"C2\" t=\"str\"><v>a<b/></v></c></row>")},
        MalFormadaCase{"AtributoSemAspas", Folha("<row r=\"2\"><c r=C2><v>1</v></c></row>")},
        MalFormadaCase{"NumeroQueNaoENumero", Folha("<row r=\"2\"><c r=\"D2\"><v>1,5</v></c></row>")},
        MalFormadaCase{"TextoCompartilhadoQueNaoExiste", Folha("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>2</v></c></row>")},
        MalFormadaCase{"Interrompida", Folha("<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>").chopped(20)},
        MalFormadaCase{"TextoForaDaRaiz", Folha("") + "x"},
        MalFormadaCase{"DuasRaizes", Folha("") + "<worksheet/>"},
        MalFormadaCase{"DeclaracaoDeTipo", "<!DOCTYPE worksheet [<!ENTITY e \"x\">]>" + Folha("")},
        MalFormadaCase{"ProfundaDemais", Folha(QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300))}),
    [](const testing::TestParamInfo<MalFormadaCase>& caso) { return std::string(caso.param.nome); });

} // namespace
