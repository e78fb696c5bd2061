/*
 * Feeds LerPlanilha small XLSX and CSV files whose parts repeat or refer to each other enough to
 * swamp a reader that multiplied them. Each read runs under ExecutarLimitado with the permitted
 * CPU seconds and megabytes. The run gives back one string, either the count of rows read or the
 * refusal's cause, so each case's expectation is compared whatever the outcome. XLSX cases are
 * built with TLivroDeTeste and written through Xlsx, while CSV cases are written as raw bytes.
 */
#include "planilha/PacoteXlsx.h"
#include "support/BidFiles.h"
#include "support/ExecucaoLimitada.h"

#include "Errors.h"
#include "TLeitorPlanilha.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kSemTitulos = "A planilha não tem a linha de títulos com as colunas \"Lote\" e \"Item\".";

// Shared strings 1 to 3, and a row of titles made of them.
const QByteArray kTitulos = "<si><t>Lote</t></si><si><t>Item</t></si><si><t>Marca</t></si>";
// The title row refers to shared strings 1 to 3 and the item row to string 3, so each book puts
// one string at index 0 ahead of kTitulos. The item row is Lote 1, Item 1 and Marca.
const QByteArray kLinhaDeTitulos = "<row><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>3</v></c></row>";
const QByteArray kLinhaDeItem = "<row><c><v>1</v></c><c><v>1</v></c><c t=\"s\"><v>3</v></c></row>";

// Rows of `celulas` cells, each the shared string 0.
QByteArray LinhaDeCompartilhados(int celulas)
{
    // Cells carry no r attribute, so each takes the next column. Each one shows shared string 0,
    // whose length sets how much text the row stands for.
    return "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(celulas) + "</row>";
}

struct LimiteCase {
    const char* nome;
    // Makes the file in the folder and gives its path.
    std::function<QString(BidFiles&)> criar;
    // Why it is refused; none: it is read.
    const char* causa;
};

class PlanilhaLimitesTest : public testing::TestWithParam<LimiteCase> {};

// Small files made to cost hours or gigabytes: each ends in bounded time
// and memory, read or refused with its reason.
TEST_P(PlanilhaLimitesTest, AHostileSpreadsheetIsReadOrRefusedWithinBoundedTimeAndMemory)
{
    BidFiles arquivos;
    const QString arquivo = GetParam().criar(arquivos);
    const TFimLimitado fim = ExecutarLimitado(SegundosDeCpuPermitidos(), MegabytesPermitidos(), [&] {
        try {
            const TPlanilhaLida lida = LerPlanilha(arquivo);
            return "lida, linhas: " + std::to_string(lida.linhas.size());
        } catch (const Exception& erro) {
            // The cause, after the file's name.
            return erro.Message().section(u'\n', 1).toStdString();
        }
    });
    // A false concluido means the run ended at a limit; motivo is then shown and the result is not
    // compared.
    ASSERT_TRUE(fim.concluido) << fim.motivo;
    EXPECT_EQ(fim.resultado, GetParam().causa ? std::string(GetParam().causa) : "lida, linhas: 1");
}

QString Xlsx(BidFiles& arquivos, const TLivroDeTeste& livro)
{
    const QString caminho = arquivos.Path(QStringLiteral("planilha.xlsx"));
    livro.Gravar(caminho);
    return caminho;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaLimitesTest,
    testing::Values(
        // Every cell above the titles shows one long text.
        LimiteCase{"TextoLongoEmCadaCelulaAcimaDosTitulos",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       // Shared string 0 is 4 << 20, that is 4194304, x characters. Ninety-nine
                       // rows of 2000 cells each refer to it before the titles on row 100, so
                       // copying it per cell would mean 198000 copies of 4 MiB. The file must
                       // still be read, giving its one item row.
                       livro.compartilhados = Repeticao("<si><t>", "x", 4 << 20, "</t></si>" + kTitulos);
                       livro.linhas = Repeticao("", LinhaDeCompartilhados(2000), 99, kLinhaDeTitulos + kLinhaDeItem);
                       return Xlsx(arquivos, livro);
                   },
                   nullptr},
        // What follows the rows where the titles may be is not read.
        LimiteCase{"FolhaSemTitulosNasPrimeirasLinhas",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       livro.compartilhados = Fixo("<si><t>x</t></si>" + kTitulos);
                       // Here the titles come on row 101, after 100 rows of x, and the cause is
                       // the missing titles rather than invalid XML from the last row. With the
                       // titles on row 100, as in the case above, the file is read.
                       livro.linhas = Repeticao("", LinhaDeCompartilhados(3), 100,
                                                kLinhaDeTitulos + kLinhaDeItem + "<row><c></row></c>");
                       return Xlsx(arquivos, livro);
                   },
                   kSemTitulos.constData()},
        LimiteCase{"UmaFolhaListadaMuitasVezes",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       // 200000 entries point at the same sheet of 100 rows of 100 cells, none of
                       // them titles; the read must end in the titles refusal within the limits.
                       livro.folhas = Repeticao("", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>", 200000, "");
                       livro.compartilhados = Fixo("<si><t>x</t></si>");
                       livro.linhas = Repeticao("", LinhaDeCompartilhados(100), 100, "");
                       return Xlsx(arquivos, livro);
                   },
                   kSemTitulos.constData()},
        LimiteCase{"CadaFolhaComCadaRelacao",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       // 3000 sheet entries and 3001 relationships, 3000 of them repeating rId1,
                       // give about 9 million pairs of sheet and relationship.
                       livro.folhas = Repeticao("", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>", 3000, "");
                       livro.relacoes = Repeticao(TLivroDeTeste::Relacao("rId2", "sharedStrings", "sharedStrings.xml"),
                                                  TLivroDeTeste::Relacao("rId1", "worksheet", "worksheets/sheet1.xml"),
                                                  3000, "");
                       livro.compartilhados = Fixo("<si><t>x</t></si>");
                       livro.linhas = Repeticao("", LinhaDeCompartilhados(10), 10, "");
                       return Xlsx(arquivos, livro);
                   },
                   kSemTitulos.constData()},
        LimiteCase{"RelacoesDemais",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       // Refused before the broken end, which a reader that goes
                       // through them all would reach.
                       livro.relacoes = Repeticao("", TLivroDeTeste::Relacao("rId9", "styles", "styles.xml"), 70000,
                                                  "<Relationship");
                       return Xlsx(arquivos, livro);
                   },
                   "A planilha tem mais de 65536 relações entre as suas partes."},
        LimiteCase{"TextosCompartilhadosVaziosDemais",
                   [](BidFiles& arquivos) {
                       TLivroDeTeste livro;
                       // kTitulos comes first, and 2100000 empty items follow, each a shared
                       // string with no text.
                       livro.compartilhados = Repeticao(kTitulos, "<si/>", 2100000, "");
                       livro.linhas = Fixo(kLinhaDeTitulos + kLinhaDeItem);
                       return Xlsx(arquivos, livro);
                   },
                   "A planilha tem textos demais para uma planilha de preços."},
        LimiteCase{"CsvColunasDemais",
                   [](BidFiles& arquivos) {
                       // A title line of 3000000 separators, far over 16384 columns.
                       return arquivos.WriteBytes(QStringLiteral("planilha.csv"),
                                                  "Lote;Item;Marca" + QByteArray(3000000, ';') + "\r\n1;1;M\r\n");
                   },
                   "A planilha tem mais de 16384 colunas."},
        LimiteCase{"CsvLinhasDemais",
                   [](BidFiles& arquivos) {
                       // 1048576 line feeds follow two lines, each ending an empty line, so the
                       // file runs past 1048576 lines.
                       return arquivos.WriteBytes(QStringLiteral("planilha.csv"),
                                                  "Lote;Item;Marca\r\n1;1;M\r\n" + QByteArray(1048576, '\n'));
                   },
                   "A planilha tem mais de 1048576 linhas."}),
    [](const testing::TestParamInfo<LimiteCase>& caso) { return std::string(caso.param.nome); });

} // namespace
