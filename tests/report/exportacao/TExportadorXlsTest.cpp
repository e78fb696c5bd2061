/*
 * Exports pages of positioned texts to an .xls workbook through TExportadorXls and checks the file
 * by reading it back in a separate Python process. The fixture finds a python that imports xlrd,
 * calls Iniciar, AdicionarPagina for each page and Concluir, runs kLerPasta on the file and turns
 * its JSON into per-sheet maps keyed by zero-based (row, column). Tests compare those maps with
 * expected text or number cells: row and column placement, Brazilian-style numbers, texts sharing
 * a cell, the 256-column and 65,536-row limits, long shared strings and empty reports. A last test
 * checks ArquivoComposto::Gravar with olefile.
 */
#include "report/PaginasTestSupport.h"
#include "TArquivoComposto.h"
#include "TExportadorXls.h"
#include "support/Python.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <variant>
#include <vector>

// The workbooks are read back by independent readers: xlrd for the cells,
// olefile for the compound file around them.

namespace {

// Runs the script with python -c, the file as sys.argv[1], and returns what it printed. A timeout,
// a nonzero exit or any stderr text only records a failure, so callers still get whatever was
// printed.
QByteArray Executar(const QString& python, const char* script, const QString& arquivo)
{
    QProcess processo;
    processo.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    EXPECT_TRUE(processo.waitForFinished(60000));
    EXPECT_EQ(processo.exitCode(), 0);
    // The readers also complain here of what they tolerate.
    EXPECT_EQ(processo.readAllStandardError(), QByteArray());
    return processo.readAllStandardOutput();
}

// Each sheet's name, row count and non-empty cells as
// [row, column, xlrd type, value, number format, bold].
constexpr const char* kLerPasta = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
sheets = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c, cell in enumerate(sheet.row(r)):
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                xf = book.xf_list[cell.xf_index]
                cells.append([r, c, cell.ctype, cell.value, book.format_map[xf.format_key].format_str,
                              book.font_list[xf.font_index].bold])
    sheets.append({"nome": sheet.name, "linhas": sheet.nrows, "celulas": cells})
json.dump(sheets, sys.stdout)
)";

constexpr int kTipoTexto = 1;   // xlrd.XL_CELL_TEXT
constexpr int kTipoNumero = 2;  // xlrd.XL_CELL_NUMBER

// valor stays a QJsonValue because the script gives a JSON string for text cells and a JSON number
// for numeric ones.
struct TCelulaLida {
    int tipo;
    QJsonValue valor;
    QString formato;
    bool negrito;
};

// celulas is ordered by row, then column, which the tests that walk it in order rely on; linhas is
// xlrd's nrows.
struct TPlanilhaLida {
    QString nome;
    int linhas;
    std::map<std::pair<int, int>, TCelulaLida> celulas;
};

using TValor = std::variant<QString, double>;
using TCelulasEsperadas = std::map<std::pair<int, int>, TValor>;

// Every text gets the same 30 by 4 box, so the tests vary only position, content and bold.
TItemPagina Texto(const QString& texto, float x, float y, bool negrito = false)
{
    TItemPagina item;
    item.texto = texto;
    item.x = x;
    item.y = y;
    item.largura = 30;
    item.altura = 4;
    item.negrito = negrito;
    return item;
}

// The columns of the items' table.
constexpr float kItem = 10;
constexpr float kDescricao = 25;
constexpr float kQuantidade = 120;
constexpr float kUnitario = 150;
constexpr float kTotal = 190;

// Proposta calls this once per page, so the header shows up in each page's block of rows.
void Cabecalho(TPagina& pagina)
{
    for (const auto& [titulo, x] : {std::pair{"Item", kItem}, {"Descrição", kDescricao}, {"Qtde", kQuantidade},
                                    {"Preço Unitário", kUnitario}, {"Preço Total", kTotal}})
        pagina.itens.push_back(Texto(QString::fromUtf8(titulo), x, 20, true));
}

// Texts a little above or below their line's top, as fonts of other sizes
// put them, stay on the line.
void ItemProposta(TPagina& pagina, float y, const QStringList& campos)
{
    // Field i sits at colunas[i], shifted by desvios[i]; from 0.2 up to 0.4 down, all five must
    // still land on one row.
    const float colunas[] = {kItem, kDescricao, kQuantidade, kUnitario, kTotal};
    const float desvios[] = {0, 0.3F, -0.2F, 0.4F, 0.1F};
    for (int i = 0; i < 5; ++i)
        pagina.itens.push_back(Texto(campos[i], colunas[i], y + desvios[i]));
}

// Two pages of a proposal: a title, the header on each page, three items
// and the total.
std::vector<TPagina> Proposta()
{
    TPagina primeira{1, {}};
    primeira.itens.push_back(Texto(QStringLiteral("Proposta de Preços"), kItem, 10, true));
    Cabecalho(primeira);
    ItemProposta(primeira, 26, {"001", "Caneta esferográfica azul", "1.000,00", "0,85", "850,00"});
    // Drawn between the texts: no cells.
    TItemPagina linha;
    linha.tipo = TItemPagina::Tipo::Linha;
    linha.x = 10;
    linha.y = 29;
    linha.largura = 250;
    primeira.itens.push_back(linha);
    ItemProposta(primeira, 31, {"002", "Papel A4 — resma", "20,00", "23,90", "478,00"});

    TPagina segunda{2, {}};
    // Out of order on the page: rows go top to bottom all the same.
    segunda.itens.push_back(Texto(QStringLiteral("7.500,80"), kTotal, 40, true));
    segunda.itens.push_back(Texto(QStringLiteral("Total"), kUnitario, 40, true));
    Cabecalho(segunda);
    ItemProposta(segunda, 26, {"003", "Grampeador", "5,00", "1.234,56", "6.172,80"});
    return {primeira, segunda};
}

class TExportadorXlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta_.isValid());
        // Empty when no python on PythonCom's list imports xlrd; the skip then leaves the test
        // unrun.
        python_ = PythonCom(QStringLiteral("xlrd"));
        if (python_.isEmpty())
            GTEST_SKIP() << "python3 with xlrd (python3-xlrd) is not installed";
    }

    QString Exportar(const std::vector<TPagina>& paginas)
    {
        // Every call writes proposta.xls in the same folder, replacing any earlier export.
        const QString arquivo = pasta_.filePath(QStringLiteral("proposta.xls"));
        TExportadorXls exportador(arquivo);
        exportador.Iniciar(TFolha{});
        for (const TPagina& pagina : paginas)
            exportador.AdicionarPagina(pagina);
        exportador.Concluir();
        return arquivo;
    }

    // Each cell's list is read by position in kLerPasta's order; bold counts as true only when it
    // is 1.
    std::vector<TPlanilhaLida> ExportarELer(const std::vector<TPagina>& paginas)
    {
        std::vector<TPlanilhaLida> planilhas;
        // Output that is not JSON gives an empty array and so no sheets, which each test's size
        // assertion reports.
        const QJsonDocument lido = QJsonDocument::fromJson(Executar(python_, kLerPasta, Exportar(paginas)));
        for (const QJsonValue planilha : lido.array()) {
            TPlanilhaLida lida{planilha[u"nome"].toString(), planilha[u"linhas"].toInt(), {}};
            for (const QJsonValue celula : planilha[u"celulas"].toArray())
                lida.celulas[{celula[0].toInt(), celula[1].toInt()}] = {celula[2].toInt(), celula[3],
                                                                        celula[4].toString(), celula[5].toInt() == 1};
            planilhas.push_back(lida);
        }
        return planilhas;
    }

    // Checking the count first makes extra cells fail even when every expected one matches; each
    // expected position then needs the text type and the same string, or the number type and a
    // double equal within a few ULPs.
    static void VerificarCelulas(const TPlanilhaLida& planilha, const TCelulasEsperadas& esperadas)
    {
        EXPECT_EQ(planilha.celulas.size(), esperadas.size());
        for (const auto& [posicao, valor] : esperadas) {
            SCOPED_TRACE(testing::Message() << "row " << posicao.first << ", column " << posicao.second);
            const auto lida = planilha.celulas.find(posicao);
            ASSERT_NE(lida, planilha.celulas.end());
            if (const auto* texto = std::get_if<QString>(&valor)) {
                EXPECT_EQ(lida->second.tipo, kTipoTexto);
                EXPECT_EQ(lida->second.valor.toString(), *texto);
            } else {
                EXPECT_EQ(lida->second.tipo, kTipoNumero);
                EXPECT_DOUBLE_EQ(lida->second.valor.toDouble(), std::get<double>(valor));
            }
        }
    }

    QTemporaryDir pasta_;
    QString python_;
};

TEST_F(TExportadorXlsTest, LinesBecomeRowsAndTextsTheCellsOfTheirColumns)
{
    // The title at y 10 is row 0, headers at 20 row 1, items at 26 and 31 rows 2 and 3, page two's
    // header row 5, its item row 6 and the total at 40 row 7; the five left edges give columns 0
    // to 4.
    const auto planilhas = ExportarELer(Proposta());
    ASSERT_EQ(planilhas.size(), 1U);
    EXPECT_EQ(planilhas[0].nome, QStringLiteral("Proposta"));
    const QString cabecalho[] = {"Item", "Descrição", "Qtde", "Preço Unitário", "Preço Total"};
    TCelulasEsperadas esperadas{{{0, 0}, QStringLiteral("Proposta de Preços")}};
    // Row 4 stays empty between the pages.
    for (int linha : {1, 5})
        for (int coluna = 0; coluna < 5; ++coluna)
            esperadas[{linha, coluna}] = cabecalho[coluna];
    // Figures come back as doubles, "1.000,00" as 1000.0 and "1.234,56" as 1234.56, while codes
    // such as "001" stay text.
    const std::vector<std::pair<int, std::vector<TValor>>> itens = {
        {2, {"001", "Caneta esferográfica azul", 1000.0, 0.85, 850.0}},
        {3, {"002", "Papel A4 — resma", 20.0, 23.9, 478.0}},
        {6, {"003", "Grampeador", 5.0, 1234.56, 6172.8}},
    };
    for (const auto& [linha, valores] : itens)
        for (int coluna = 0; coluna < 5; ++coluna)
            esperadas[{linha, coluna}] = valores[coluna];
    esperadas[{7, 3}] = QStringLiteral("Total");
    esperadas[{7, 4}] = 7500.80;
    VerificarCelulas(planilhas[0], esperadas);

    const auto& celulas = planilhas[0].celulas;
    // Bold follows each item's negrito: header and total bold, item fields not.
    EXPECT_TRUE(celulas.at({1, 4}).negrito);
    EXPECT_TRUE(celulas.at({7, 4}).negrito);
    EXPECT_FALSE(celulas.at({2, 1}).negrito);
    EXPECT_FALSE(celulas.at({2, 4}).negrito);
}

TEST_F(TExportadorXlsTest, TheTotalPriceColumnAddsUpToTheTotal)
{
    const auto planilhas = ExportarELer(Proposta());
    ASSERT_FALSE(planilhas.empty());
    double soma = 0;
    double total = 0;
    // Numbers in column 4 go to total when column 3 of their row reads "Total", otherwise to soma;
    // the text header is skipped. 850 + 478 + 6172.80 = 7500.80 for both.
    for (const auto& [posicao, celula] : planilhas[0].celulas) {
        if (posicao.second != 4 || celula.tipo != kTipoNumero)
            continue;
        (planilhas[0].celulas.at({posicao.first, 3}).valor == QStringLiteral("Total") ? total : soma) +=
            celula.valor.toDouble();
    }
    EXPECT_NEAR(soma, 7500.80, 1e-9);
    EXPECT_NEAR(total, soma, 1e-9);
}

TEST_F(TExportadorXlsTest, OnlyFiguresPrintedTheBrazilianWayBecomeNumbers)
{
    struct TCaso {
        const char* texto;
        std::optional<double> numero;
        const char* formato;
    };
    // Each text must become the given number with the given format, or else stay text unchanged.
    // "1234,567" gives "0.000" and "-5,5" gives "#,##0.0"; rejected are texts without a decimal
    // comma, with five decimals, with misplaced dot groups, with symbols, or with a missing digit
    // or trailing sign.
    const TCaso casos[] = {
        {"1.234,56", 1234.56, "#,##0.00"},
        {"0,85", 0.85, "#,##0.00"},
        {"-5,5", -5.5, "#,##0.0"},
        {"12.345.678,1234", 12345678.1234, "#,##0.0000"},
        {"1234,567", 1234.567, "0.000"},
        {"-0,00", 0.0, "#,##0.00"},
        {"001", {}, ""},
        {"1.000", {}, ""},
        {"12,34567", {}, ""},
        {"1.23,45", {}, ""},
        {"1234.567,00", {}, ""},
        {"R$ 5,00", {}, ""},
        {"10,00%", {}, ""},
        {",50", {}, ""},
        {"5,", {}, ""},
        {"1,5-", {}, ""},
    };
    TPagina pagina{1, {}};
    // All at x 50, so column 0, and 5 apart in y in case order, so case i lands on row i.
    for (const TCaso& caso : casos)
        pagina.itens.push_back(Texto(QString::fromUtf8(caso.texto), 50, 10 + 5 * static_cast<float>(pagina.itens.size())));

    const auto planilhas = ExportarELer({pagina});
    ASSERT_EQ(planilhas.size(), 1U);
    for (int linha = 0; linha < static_cast<int>(std::size(casos)); ++linha) {
        const TCaso& caso = casos[linha];
        SCOPED_TRACE(caso.texto);
        const auto lida = planilhas[0].celulas.find({linha, 0});
        ASSERT_NE(lida, planilhas[0].celulas.end());
        if (caso.numero) {
            EXPECT_EQ(lida->second.tipo, kTipoNumero);
            EXPECT_DOUBLE_EQ(lida->second.valor.toDouble(), *caso.numero);
            EXPECT_EQ(lida->second.formato, QString::fromUtf8(caso.formato));
        } else {
            EXPECT_EQ(lida->second.tipo, kTipoTexto);
            EXPECT_EQ(lida->second.valor.toString(), QString::fromUtf8(caso.texto));
        }
    }
}

TEST_F(TExportadorXlsTest, TextsInOneColumnOfALineShareItsCell)
{
    TPagina pagina{1, {}};
    // "Lote" at x 10 and "01" at 10.1, 0.2 lower, share row 0 and column 0 and come back joined by
    // a space in page order; "12,50" at 50.2 is column 1 as 12.5; the blank text gives no cell.
    pagina.itens.push_back(Texto(QStringLiteral("Lote"), 10, 10));
    pagina.itens.push_back(Texto(QStringLiteral("12,50"), 50.2F, 10));
    pagina.itens.push_back(Texto(QStringLiteral("01"), 10.1F, 10.2F));
    pagina.itens.push_back(Texto(QStringLiteral("   "), 80, 10));
    const auto planilhas = ExportarELer({pagina});
    ASSERT_EQ(planilhas.size(), 1U);
    VerificarCelulas(planilhas[0], {{{0, 0}, QStringLiteral("Lote 01")}, {{0, 1}, 12.5}});
}

// Each text on a line of its own, at a left edge of its own.
TEST_F(TExportadorXlsTest, MoreLeftEdgesThanASheetHasColumnsShareColumnsInOrder)
{
    // Text i is at row i with left edge 0.5 × i: 400 distinct edges for a sheet of 256 columns.
    // Columns may only grow down the rows and stay under 256; the last past 100 shows they were
    // spread out.
    constexpr int kTextos = 400;
    TPagina pagina{1, {}};
    for (int i = 0; i < kTextos; ++i)
        pagina.itens.push_back(Texto(QString::number(i), 0.5F * static_cast<float>(i), static_cast<float>(i)));
    const auto planilhas = ExportarELer({pagina});
    ASSERT_EQ(planilhas.size(), 1U);
    ASSERT_EQ(planilhas[0].celulas.size(), static_cast<std::size_t>(kTextos));
    int colunaAnterior = 0;
    for (const auto& [posicao, celula] : planilhas[0].celulas) {
        EXPECT_EQ(celula.valor.toString(), QString::number(posicao.first));
        EXPECT_GE(posicao.second, colunaAnterior);
        EXPECT_LT(posicao.second, 256);
        colunaAnterior = posicao.second;
    }
    EXPECT_GT(colunaAnterior, 100);
}

// Many long texts, some beyond Latin-1 and some with characters of two
// UTF-16 units, fill the shared strings well past one record, so strings
// split across CONTINUE records at every kind of place.
TEST_F(TExportadorXlsTest, LongTextsSplitAcrossSharedStringRecordsReadBackWhole)
{
    const QString trechos[] = {QStringLiteral("Descrição do item nº "), QStringLiteral("Preço € ≥ "),
                               QStringLiteral("Anexo 📎📎📎 ")};
    std::vector<QString> textos;
    // Text i grows by whole fragments, chosen by i % 3, until it reaches 20 + (i × 53) % 211
    // UTF-16 units, where each 📎 counts twice; targets run from 20 to 230, 73 for i = 1.
    for (int i = 0; i < 600; ++i) {
        QString texto = QString::number(i) + u' ';
        while (texto.size() < 20 + (i * 53) % 211)
            texto += trechos[i % 3];
        textos.push_back(texto);
    }
    textos.push_back(textos.front());  // a repeated text, one string
    TPagina pagina{1, {}};
    for (const QString& texto : textos)
        pagina.itens.push_back(Texto(texto, 10, static_cast<float>(pagina.itens.size())));

    const auto planilhas = ExportarELer({pagina});
    ASSERT_EQ(planilhas.size(), 1U);
    TCelulasEsperadas esperadas;
    for (int linha = 0; linha < static_cast<int>(textos.size()); ++linha)
        esperadas[{linha, 0}] = textos[linha];
    VerificarCelulas(planilhas[0], esperadas);
}

TEST_F(TExportadorXlsTest, RowsPastASheetsLimitGoOnTheNextSheet)
{
    constexpr int kPaginas = 660;
    constexpr int kLinhasPorPagina = 100;
    std::vector<TPagina> paginas;
    // Page p holds texts "p-l" at y 0 to 99, all in column 0.
    for (int p = 0; p < kPaginas; ++p) {
        TPagina pagina{p + 1, {}};
        for (int l = 0; l < kLinhasPorPagina; ++l)
            pagina.itens.push_back(Texto(QStringLiteral("%1-%2").arg(p).arg(l), 10, static_cast<float>(l)));
        paginas.push_back(std::move(pagina));
    }
    const auto planilhas = ExportarELer(paginas);

    // 100 rows a page and an empty one between pages.
    constexpr int kLinhas = kPaginas * (kLinhasPorPagina + 1) - 1;
    // 660 × 101 − 1 = 66,659 rows, so the first sheet fills its 65,536 and "Proposta 2" takes the
    // other 1,123.
    ASSERT_EQ(planilhas.size(), 2U);
    EXPECT_EQ(planilhas[0].nome, QStringLiteral("Proposta"));
    EXPECT_EQ(planilhas[1].nome, QStringLiteral("Proposta 2"));
    EXPECT_EQ(planilhas[0].linhas, 65536);
    EXPECT_EQ(planilhas[1].linhas, kLinhas - 65536);
    EXPECT_EQ(planilhas[0].celulas.size() + planilhas[1].celulas.size(),
              static_cast<std::size_t>(kPaginas * kLinhasPorPagina));
    // Row 65,535 is line 87 of page 648, the next one line 88.
    EXPECT_EQ(planilhas[0].celulas.at({65535, 0}).valor, QStringLiteral("648-87"));
    EXPECT_EQ(planilhas[1].celulas.at({0, 0}).valor, QStringLiteral("648-88"));
    EXPECT_EQ(planilhas[1].celulas.at({kLinhas - 65536 - 1, 0}).valor, QStringLiteral("659-99"));
}

TEST_F(TExportadorXlsTest, AReportWithoutTextsIsAnEmptySheet)
{
    TPagina pagina{1, {}};
    TItemPagina retangulo;
    retangulo.tipo = TItemPagina::Tipo::Retangulo;
    pagina.itens.push_back(retangulo);
    // A rectangle and an empty page still make one sheet, with no rows.
    const auto planilhas = ExportarELer({pagina, TPagina{2, {}}});
    ASSERT_EQ(planilhas.size(), 1U);
    EXPECT_EQ(planilhas[0].linhas, 0);
}

// The compound file around any stream, from one shorter than a sector to
// ones that need one and two DIFAT sectors, read back by olefile, which
// is told to refuse what it would otherwise only warn of.
TEST(TArquivoCompostoTest, StreamsOfAnySizeReadBack)
{
    const QString python = PythonCom(QStringLiteral("olefile"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with olefile (python3-olefile) is not installed";
    constexpr const char* kLerFluxo = R"(
import hashlib, olefile, sys
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
data = ole.openstream("Workbook").read()
print(ole.listdir(), len(data), hashlib.sha1(data).hexdigest())
)";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The bytes N FAT sectors map: 128 sectors of 512 bytes each.
    const auto mapeados = [](qsizetype setoresFat) { return setoresFat * 128 * 512; };
    constexpr qsizetype kUmMega = 1024 * 1024;
    // The header lists 109 FAT sectors, a DIFAT sector 127 more.
    for (qsizetype tamanho : {qsizetype{100}, qsizetype{5000}, mapeados(109) + kUmMega,
                              mapeados(109 + 127) + kUmMega}) {
        // 100 bytes is under a sector; mapeados(109) + 1 MiB is 8,192,000 bytes, past the
        // 7,143,424 the header's FAT sectors map, and mapeados(236) + 1 MiB is 16,515,072, past
        // what one DIFAT sector adds.
        SCOPED_TRACE(tamanho);
        QByteArray fluxo(tamanho, '\0');
        for (qsizetype i = 0; i < tamanho; ++i)
            fluxo[i] = static_cast<char>((i * 2654435761U) >> 24);
        const QString arquivo = pasta.filePath(QStringLiteral("composto.bin"));
        QFile saida(arquivo);
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
        ArquivoComposto::Gravar(saida, QStringLiteral("Workbook"), fluxo);
        saida.close();

        // A short stream comes back padded with zeros to 4096 bytes.
        fluxo.resize(std::max<qsizetype>(tamanho, 4096), '\0');
        // The script's print line: directory list, stream length and SHA-1 in hex, then print's
        // newline.
        const QByteArray esperado = QByteArrayLiteral("[['Workbook']] ") + QByteArray::number(fluxo.size()) + ' ' +
                                    QCryptographicHash::hash(fluxo, QCryptographicHash::Sha1).toHex() + '\n';
        EXPECT_EQ(Executar(python, kLerFluxo, arquivo), esperado);
    }
}

} // namespace
