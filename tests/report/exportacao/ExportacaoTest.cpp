/*
 * Exports the example proposal into every registered format and reads each file back with an
 * outside tool, skipping a format when its tool is not installed. The same proposal, with empty
 * fields and a wrapped name added, checks that CSV and XLS put each value under its own caption's
 * column. It also checks that CSV writes texts that would act as formulas behind an apostrophe. A
 * report saved as .qrp must reopen item by item, and damaged, foreign or newer files must be
 * refused with the reader's own message, including when memory runs out.
 */
#include "Cp1252.h"
#include "Errors.h"
#include "TExportacaoProposta.h"
#include "TExportadorQrp.h"
#include "TExportadorWmf.h"
#include "TFormatoQrp.h"
#include "TLeitorQrp.h"
#include "TRegistroExportadores.h"
#include "TrelPropos.h"
#include "proposal/PropostaTestSupport.h"
#include "report/PaginasTestSupport.h"
#include "report/exportacao/ExportacaoTestSupport.h"
#include "support/Python.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>

namespace {

// The filter lists the saved-report format first, then the eight export formats in registry order.
// Every registered exporter must be creatable and found again by its lower-case extension. "qrp"
// maps to the saved-report format, and an unknown extension gives null.
TEST(RegistroExportadores, TheSaveDialogListsTheSavedReportThenTheEightFormatsInOrder)
{
    EXPECT_EQ(FiltroSalvarComo(),
              QStringLiteral("QuickReport file(*.QRP)|*.QRP|Text file (*.TXT)|*.TXT|Comma Separated (*.CSV)|*.CSV|"
                             "PDF document (*.PDF)|*.PDF|QRX document (XML) (*.QRX)|*.QRX|"
                             "HTML document (*.HTM)|*.HTM|Excel spreadsheet (*.XLS)|*.XLS|RTF File (*.RTF)|*.RTF|"
                             "WMF File (*.WMF)|*.WMF"));
    for (const TRegistroExportador& registro : ExportadoresRegistrados()) {
        EXPECT_NE(CreateInstance(registro.classe, QStringLiteral("/tmp/x")), nullptr)
            << registro.classe.ClassName().toStdString();
        EXPECT_EQ(FormatoDaExtensao(registro.extensao.toLower()), &registro);
    }
    EXPECT_EQ(FormatoDaExtensao(QStringLiteral("qrp")), &FormatoRelatorioSalvo());
    EXPECT_EQ(FormatoDaExtensao(QStringLiteral("doc")), nullptr);
}

// Runs a reader packaged for Debian on the file; nothing when it is missing.
std::optional<QByteArray> Ler(const QString& programa, const QStringList& argumentos)
{
    if (!TemPrograma(programa))
        return std::nullopt;
    return Executar(programa, argumentos);
}

// Collects the text of each element with the given name, in document order, and joins the texts
// with newlines. A parse error fails the current test but still returns what was read.
QString TextosXml(const QByteArray& xml, const QString& elemento)
{
    QXmlStreamReader leitor(xml);
    QStringList textos;
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == elemento)
            textos.append(leitor.readElementText());
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    return textos.join(u'\n');
}

std::optional<QString> Utf8(const std::optional<QByteArray>& bytes)
{
    return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
}

// Prints each sheet row on one line with its cells separated by spaces. Numbers are rewritten in
// Brazilian form, so 3780.0 becomes "3,780.00", then "3 780.00", then "3 780,00", and finally
// "3.780,00", matching the report's text.
const char kCelulasXls[] =
    "import sys, xlrd\n"
    "for sheet in xlrd.open_workbook(sys.argv[1]).sheets():\n"
    "    for r in range(sheet.nrows):\n"
    "        for cell in sheet.row(r):\n"
    "            v = cell.value\n"
    "            if cell.ctype == xlrd.XL_CELL_NUMBER:\n"
    "                v = '{:,.2f}'.format(v).replace(',', ' ').replace('.', ',').replace(' ', '.')\n"
    "            sys.stdout.write(str(v) + ' ')\n"
    "        sys.stdout.write('\\n')\n";

// An empty interpreter path means no Python with the module was found. The caller then gets
// nullopt and skips the test.
std::optional<QString> Python(const char* modulo, const char* script, const QString& arquivo)
{
    const QString python = PythonCom(QString::fromLatin1(modulo));
    if (python.isEmpty())
        return std::nullopt;
    return Utf8(Ler(python, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo}));
}

// Writes only the character data of the HTML and drops every tag, so the texts can be searched as
// plain text.
const char kTextosHtml[] =
    "import html.parser, sys\n"
    "class P(html.parser.HTMLParser):\n"
    "    def handle_data(self, d): sys.stdout.write(d)\n"
    "P().feed(open(sys.argv[1], encoding='utf-8').read())\n";

// How each format is read back, as text in which the report's texts can be
// looked up.
struct Formato {
    const char* extensao;
    std::function<std::optional<QString>(const QString& arquivo)> ler;
};


// TXT and CSV need no outside reader: the raw bytes are decoded as Windows-1252.
QString Bytes1252(const QString& arquivo)
{
    return Cp1252::Decode(BidFiles::Read(arquivo));
}

const Formato kFormatos[] = {
    {"TXT", Bytes1252},
    {"CSV", Bytes1252},
    {"PDF", [](const QString& a) { return Utf8(Ler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), a, QStringLiteral("-")})); }},
    {"QRX", [](const QString& a) { return std::optional<QString>(TextosXml(BidFiles::Read(a), QStringLiteral("texto"))); }},
    {"HTM", [](const QString& a) { return Python("html.parser", kTextosHtml, a); }},
    {"XLS", [](const QString& a) { return Python("xlrd", kCelulasXls, a); }},
    // unrtf writes each character as the low byte of its code.
    {"RTF", [](const QString& a) {
         const auto texto = Ler(QStringLiteral("unrtf"), {QStringLiteral("--text"), a});
         return texto ? std::optional<QString>(QString::fromLatin1(*texto)) : std::nullopt;
     }},
    // A file per page. wmf2svg draws a text a character at a time, in
    // order, and copies the Windows-1252 bytes as they are.
    {"WMF", [](const QString& a) -> std::optional<QString> {
         // The tool is checked up front because the loop below calls Executar directly, without
         // going through Ler.
         if (!TemPrograma(QStringLiteral("wmf2svg")))
             return std::nullopt;
         QString texto;
         // The lazy capture takes one drawn character at a time. The matches are appended with no
         // separator, so a text drawn character by character comes back whole.
         const QRegularExpression caractere(QStringLiteral("\n\t>(.*?)</text>"),
                                            QRegularExpression::DotMatchesEverythingOption);
         QStringList arquivos;
         // Page files are probed from page 1 until one is missing. If there are none, the exporter
         // is taken to have written the single file itself.
         for (int pagina = 1; QFile::exists(TExportadorWmf::ArquivoDaPagina(a, pagina)); ++pagina)
             arquivos.append(TExportadorWmf::ArquivoDaPagina(a, pagina));
         if (arquivos.isEmpty())
             arquivos.append(a);
         for (const QString& arquivo : arquivos) {
             const QString svg = Cp1252::Decode(Executar(QStringLiteral("wmf2svg"), {arquivo}));
             for (const QRegularExpressionMatch& m : caractere.globalMatch(svg))
                 texto += m.captured(1);
         }
         return texto;
     }},
};

// Each instance reads the complete example proposal and exports it in one format from kFormatos.
class ExportacaoDaProposta : public testing::TestWithParam<Formato> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasCompletas())));
    }
    BidFiles files;
    TProposta proposta;
};

TEST_P(ExportacaoDaProposta, WritesEveryTextOfTheProposalAsItsReaderSeesIt)
{
    const Formato& formato = GetParam();
    const QString arquivo = files.Path(QStringLiteral("proposta.") + QString::fromLatin1(formato.extensao).toLower());
    // The extension is looked up in upper case here, while the registry test checks lookup by
    // lower case.
    const auto exportador = CreateInstance(FormatoDaExtensao(QString::fromLatin1(formato.extensao))->classe, arquivo);
    ExportarProposta(proposta, *exportador, false);

    const std::optional<QString> lido = formato.ler(arquivo);
    if (!lido)
        GTEST_SKIP() << "the reader of " << formato.extensao << " is not installed";
    // simplified() collapses the line breaks and runs of spaces that each reader inserts, so a
    // phrase split across a layout still matches.
    const QString texto = lido->simplified();
    for (const char* esperado :
         {"PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", "PREFEITURA MUNICIPAL DE EXEMPLO", "Fornecedor :",
          "Exemplo Comércio Ltda", "11.222.333/0001-81", "CANETA ESFEROGRÁFICA AZUL", "Corpo transparente",
          "LUVA DE PROCEDIMENTO", "Marca B", "18,90", "3.780,00", "PREÇO TOTAL DO LOTE :", "425,00",
          "TOTAL DA PROPOSTA :", "4.205,00", "(quatro mil, duzentos e cinco reais)", "Validade da proposta: 60 dias",
          "Proposta - Versão: "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << formato.extensao << ": " << esperado;
    // CSV is also checked raw, so the CRLF row ends and semicolon cells are exact. The row's total
    // is 500,00 × 0,85 = 425,00.
    if (QLatin1String(formato.extensao) == QLatin1String("CSV")) {
        EXPECT_TRUE(lido->contains(QStringLiteral(
            "\r\n001;CANETA ESFEROGRÁFICA AZUL;500,00;UN;1,20;Marca A;Modelo 1;0,85;425,00\r\n")));
    }
}

// Each test is named after its extension, for example .../PDF.
INSTANTIATE_TEST_SUITE_P(Formatos, ExportacaoDaProposta, testing::ValuesIn(kFormatos),
                         [](const testing::TestParamInfo<Formato>& formato) {
                             return std::string(formato.param.extensao);
                         });

const QString kNomeLongo = QStringLiteral(
    "SERINGA DESCARTÁVEL 10 ML COM AGULHA 25 X 7 MM, BICO LUER LOCK, ESTÉRIL, EMBALAGEM INDIVIDUAL");

// The example with an item without unit, brand, model or description, and
// one whose name wraps.
QStringList LinhasComCamposVazios()
{
    // The pencil row keeps its name but loses its unit and gets 800,00 at 0,40, so its total is
    // 320,00. The new third item is 10,00 RESMA at 20,00, giving 200,00, as listed in the
    // fixture's itens.
    QStringList linhas = LinhasCompletas();
    const qsizetype lapis = linhas.indexOf(
        QStringLiteral("001|MATERIAL DE EXPEDIENTE|2|10.2.36|LÁPIS PRETO Nº 2|1000,00|UN||0,00|0,45|||||0||0|"));
    linhas[lapis] =
        QStringLiteral("001|MATERIAL DE EXPEDIENTE|2|10.2.36|LÁPIS PRETO Nº 2|800,00|||0,40|0,45|||||0||0|");
    linhas.insert(lapis + 1, QStringLiteral("001|MATERIAL DE EXPEDIENTE|3|10.2.37|%1|10,00|RESMA|Marca C|20,00|25,00|||"
                                            "Modelo 3||0||0|")
                                 .arg(kNomeLongo));
    return linhas;
}

// Each field of the item rows under its own column, empty where the item
// has no value: the caption line and the item lines, as rows of cells.
class ColunasDaProposta : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasComCamposVazios())));
    }

    // Writes proposta.<extensao> into the test folder and returns its path for the caller to read
    // back.
    QString Exportar(const char* extensao)
    {
        const QString arquivo = files.Path(QStringLiteral("proposta.") + QString::fromLatin1(extensao));
        const auto exportador = CreateInstance(FormatoDaExtensao(QString::fromLatin1(extensao))->classe, arquivo);
        ExportarProposta(proposta, *exportador, false);
        return arquivo;
    }

    // The item table's captions, in column order. Each entry of itens gives one value per caption,
    // with an empty string where the cell must be empty.
    const QStringList titulos{"Nº Item", "Descrição do Produto / Serviço", "Qtde.", "Unid.", "Preço Máximo",
                              "Marca", "Modelo", "Preço Unitário", "Preço Total"};
    const std::vector<QStringList> itens{
        {"001", "CANETA ESFEROGRÁFICA AZUL", "500,00", "UN", "1,20", "Marca A", "Modelo 1", "0,85", "425,00"},
        {"002", "LÁPIS PRETO Nº 2", "800,00", "", "0,45", "", "", "0,40", "320,00"},
        {"003", kNomeLongo, "10,00", "RESMA", "25,00", "Marca C", "Modelo 3", "20,00", "200,00"},
    };
    BidFiles files;
    TProposta proposta;
};

TEST_F(ColunasDaProposta, CsvKeepsACellForEveryElementOfABandAndAWrappedNameInOne)
{
    // Each item row, the caption row and the description row must appear as whole CRLF-delimited
    // lines. Empty fields still take a cell, for example "002;LÁPIS PRETO Nº
    // 2;800,00;;0,45;;;0,40;320,00".
    const QString csv = Cp1252::Decode(BidFiles::Read(Exportar("csv")));
    for (const QStringList& linha : itens)
        EXPECT_TRUE(csv.contains(QStringLiteral("\r\n") + linha.join(u';') + QStringLiteral("\r\n")))
            << linha.join(u';').toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\r\n") + titulos.join(u';') + QStringLiteral("\r\n")));
    // The description's lines are one value too.
    EXPECT_TRUE(csv.contains(QStringLiteral("\r\nCorpo transparente Tinta azul\r\n")));
}

TEST_F(ColunasDaProposta, CsvWritesTextsThatWouldBeFormulasBehindAnApostropheAndNumbersAsTheyAre)
{
    QStringList linhas = LinhasComCamposVazios();
    // The group name becomes a formula that contains quotes and a semicolon. It must be quoted
    // with doubled inner quotes and written after an apostrophe.
    linhas.replaceInStrings(QStringLiteral("MATERIAL DE EXPEDIENTE"),
                            QStringLiteral("=HYPERLINK(\"http://x/\"&A1;\"clique\")"));
    ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("formula.ovl"), linhas)));
    // The first product is edited in memory after loading, so its brand starts with @ and its
    // model reads as a number.
    proposta.mdProdutos.First();
    proposta.mdProdutos.Edit();
    proposta.mdProdutos.FieldByName(QStringLiteral("MARCA")).SetAsString(QStringLiteral("@Marca"));
    proposta.mdProdutos.FieldByName(QStringLiteral("MODELO")).SetAsString(QStringLiteral("-1,5"));
    proposta.mdProdutos.Post();
    const QString csv = Cp1252::Decode(BidFiles::Read(Exportar("csv")));
    EXPECT_TRUE(csv.contains(QStringLiteral(";\"'=HYPERLINK(\"\"http://x/\"\"&A1;\"\"clique\"\")\"\r\n")))
        << csv.toStdString();
    // A model that reads as a number stays one; the amounts are numbers too.
    EXPECT_TRUE(csv.contains(QStringLiteral(";'@Marca;-1,5;0,85;425,00\r\n"))) << csv.toStdString();
}

// Rows as JSON lists of [column, text], every cell read as text.
const char kLinhasXls[] =
    "import json, sys, xlrd\n"
    "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
    "rows = []\n"
    "for r in range(sheet.nrows):\n"
    "    row = []\n"
    "    for c, cell in enumerate(sheet.row(r)):\n"
    "        v = cell.value\n"
    "        if cell.ctype == xlrd.XL_CELL_NUMBER:\n"
    "            v = '{:,.2f}'.format(v).replace(',', ' ').replace('.', ',').replace(' ', '.')\n"
    "        if cell.ctype != xlrd.XL_CELL_EMPTY:\n"
    "            row.append([c, v])\n"
    "    rows.append(row)\n"
    "json.dump(rows, sys.stdout)\n";

TEST_F(ColunasDaProposta, XlsPutsEveryValueInItsCaptionsColumn)
{
    // The whole of the first sheet comes back as JSON, with only non-empty cells and with numbers
    // in the Brazilian form used by kCelulasXls.
    const std::optional<QString> lido = Python("xlrd", kLinhasXls, Exportar("xls"));
    if (!lido)
        GTEST_SKIP() << "python3 with xlrd (python3-xlrd) is not installed";
    // Each row as its column of each text.
    std::vector<std::map<QString, int>> linhas;
    // Each row becomes a map from cell text to column index. The lookups below therefore find a
    // value's column by its text.
    for (const QJsonValue linha : QJsonDocument::fromJson(lido->toUtf8()).array()) {
        std::map<QString, int>& colunas = linhas.emplace_back();
        for (const QJsonValue celula : linha.toArray())
            colunas[celula[1].toString()] = celula[0].toInt();
    }
    // Returns the first row that holds the given text, or null when no row does.
    const auto linhaCom = [&](const QString& texto) -> const std::map<QString, int>* {
        for (const auto& linha : linhas)
            if (linha.contains(texto))
                return &linha;
        return nullptr;
    };
    const auto* cabecalho = linhaCom(titulos[0]);
    ASSERT_NE(cabecalho, nullptr);
    for (const QStringList& item : itens) {
        const auto* linha = linhaCom(item[1]);
        ASSERT_NE(linha, nullptr) << item[1].toStdString();
        // Empty values are skipped but counted, so the size check can prove the row has no extra
        // cells. The pencil row has three empty values and must hold exactly six cells.
        int vazios = 0;
        for (qsizetype c = 0; c < titulos.size(); ++c) {
            if (item[c].isEmpty()) {
                ++vazios;
                continue;
            }
            ASSERT_TRUE(linha->contains(item[c])) << item[c].toStdString();
            ASSERT_TRUE(cabecalho->contains(titulos[c])) << titulos[c].toStdString();
            // A value must sit in the same column index as its caption in the caption row.
            EXPECT_EQ(linha->at(item[c]), cabecalho->at(titulos[c])) << item[c].toStdString();
        }
        EXPECT_EQ(linha->size(), static_cast<size_t>(titulos.size() - vazios)) << item[1].toStdString();
    }
}

void EsperarIguais(const TItemPagina& a, const TItemPagina& b)
{
    EXPECT_EQ(a.tipo, b.tipo);
    EXPECT_EQ(a.alinhamento, b.alinhamento);
    EXPECT_EQ(a.negrito, b.negrito);
    // Numeric geometry and styling fields are compared pairwise in one loop. A failure here shows
    // the two values but not the field's name.
    for (const auto& [x, y] : {std::pair{a.pontos, b.pontos}, {a.x, b.x}, {a.y, b.y}, {a.largura, b.largura},
                               {a.altura, b.altura}, {a.larguraTexto, b.larguraTexto}, {a.espessura, b.espessura}})
        EXPECT_EQ(x, y);
    EXPECT_EQ(a.cor, b.cor);
    EXPECT_EQ(a.fundo, b.fundo);
    EXPECT_EQ(a.continuacao, b.continuacao);
    EXPECT_EQ(a.texto, b.texto);
}

class RelatorioSalvo : public testing::Test {
protected:
    void SetUp() override
    {
        // Builds the pages from the complete proposal, then saves them as .qrp, so each test
        // starts with a freshly written file.
        TProposta proposta;
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasCompletas())));
        TrelPropos relatorio(proposta);
        paginas = relatorio.ProduzirTodas();
        folha = relatorio.Produtor().Folha();
        // Texts a saved report must keep as they are.
        paginas.back().itens.back().texto = QStringLiteral("Ω \"aspas\" ; \r\n fim");
        arquivo = files.Path(QStringLiteral("relatorio.qrp"));
        TExportadorQrp qrp(arquivo);
        ExportarPaginas(folha, paginas, qrp);
    }

    BidFiles files;
    TFolha folha;
    std::vector<TPagina> paginas;
    QString arquivo;
};

TEST_F(RelatorioSalvo, OpensAgainWithTheSamePagesItemByItem)
{
    // Sheet fields, page count and numbers, and every item field must match what was saved, in the
    // same order.
    const TRelatorioSalvo lido = LerRelatorioSalvo(arquivo);
    EXPECT_EQ(lido.folha.titulo, folha.titulo);
    EXPECT_EQ(lido.folha.largura, folha.largura);
    EXPECT_EQ(lido.folha.altura, folha.altura);
    EXPECT_EQ(lido.folha.criacao, folha.criacao);
    ASSERT_EQ(lido.paginas.size(), paginas.size());
    for (size_t p = 0; p < paginas.size(); ++p) {
        EXPECT_EQ(lido.paginas[p].numero, paginas[p].numero);
        ASSERT_EQ(lido.paginas[p].itens.size(), paginas[p].itens.size());
        for (size_t i = 0; i < paginas[p].itens.size(); ++i)
            EsperarIguais(lido.paginas[p].itens[i], paginas[p].itens[i]);
    }
}

// A report saved before items told a wrapped text's continuation.
TEST(RelatorioSalvoVersao1, StillOpensWithEveryText)
{
    // Older saved reports carry no continuation marks, so every item must read back as
    // TContinuacao::Nenhuma.
    const TRelatorioSalvo lido = LerRelatorioSalvo(QStringLiteral(PROPOSTA_FIXTURES "/fuzz-relatorio/exemplo.qrp"));
    EXPECT_EQ(lido.folha.titulo, TrelPropos::kTitulo);
    ASSERT_FALSE(lido.paginas.empty());
    // The report title must be counted once per page, so no page loses its heading.
    EXPECT_EQ(Contar(lido.paginas, TrelPropos::kTitulo), static_cast<int>(lido.paginas.size()));
    for (const TPagina& pagina : lido.paginas)
        for (const TItemPagina& item : pagina.itens)
            EXPECT_EQ(item.continuacao, TContinuacao::Nenhuma);
}

TEST_F(RelatorioSalvo, ADamagedOrForeignFileIsRefusedWithItsMessage)
{
    const QByteArray bom = BidFiles::Read(arquivo);
    const QString nome = QStringLiteral("relatorio.qrp");
    const QString danificado = QStringLiteral("O arquivo relatorio.qrp está incompleto ou danificado.");
    struct Caso {
        const char* caso;
        QByteArray bytes;
        QString mensagem;
    };
    // Flipping the 0x20 bit of the middle byte must be noticed as damage, not read as a different
    // report.
    QByteArray trocado = bom;
    trocado[bom.size() / 2] = static_cast<char>(trocado[bom.size() / 2] ^ 0x20);
    QByteArray versaoNova = bom;
    // The byte at offset 12 is overwritten with a version one past TFormatoQrp::kVersao, and this
    // must be reported as a newer version, not as damage.
    versaoNova[12] = TFormatoQrp::kVersao + 1;
    QByteArray contagemEnorme = bom;
    // The first page's item count, right after the sheet.
    const qsizetype primeiraPagina = bom.indexOf('P', 14 + 4 + folha.titulo.toUtf8().size() + 16);
    // The four bytes five past the first page marker are overwritten with a count far beyond what
    // the file holds, and this must be refused as damage.
    contagemEnorme.replace(primeiraPagina + 5, 4, QByteArray("\xff\xff\xff\x7f", 4));
    const Caso casos[] = {
        {"vazio", QByteArray(), QStringLiteral("O arquivo relatorio.qrp não é um relatório salvo pelo Proposta.")},
        {"outro", QByteArray("#HEADER\r\n"), QStringLiteral("O arquivo relatorio.qrp não é um relatório salvo pelo Proposta.")},
        {"so assinatura", bom.left(12), danificado},
        {"cortado no meio", bom.left(bom.size() / 2), danificado},
        {"sem o fim", bom.left(bom.size() - 4), danificado},
        {"sobra no fim", bom + "x", danificado},
        {"byte trocado", trocado, danificado},
        {"versao nova", versaoNova, QStringLiteral("O arquivo relatorio.qrp foi salvo por uma versão mais nova do Proposta.")},
        {"contagem enorme", contagemEnorme, danificado},
    };
    // Each case reads from an in-memory buffer with its byte count passed alongside. Any case that
    // returns a report instead of throwing fails the test by name.
    for (const Caso& caso : casos) {
        QBuffer origem;
        origem.setData(caso.bytes);
        origem.open(QIODevice::ReadOnly);
        try {
            LerRelatorioSalvo(origem, caso.bytes.size(), nome);
            ADD_FAILURE() << caso.caso << ": accepted";
        } catch (const Exception& erro) {
            EXPECT_EQ(erro.Message(), caso.mensagem) << caso.caso;
        }
    }
    // Opening the test folder itself must also throw.
    EXPECT_THROW(LerRelatorioSalvo(files.Folder()), Exception) << "a folder is not a file";
}

// The saved report's bytes, where memory runs out as they are read.
class TSemMemoria : public QBuffer {
protected:
    // Every read throws bad_alloc, imitating an allocation failure in the middle of opening a
    // file.
    qint64 readData(char*, qint64) override { throw std::bad_alloc(); }
};

TEST_F(RelatorioSalvo, MemoryRunningOutWhileOpeningIsTheReadersOwnMessage)
{
    TSemMemoria origem;
    origem.setData(BidFiles::Read(arquivo));
    origem.open(QIODevice::ReadOnly);
    try {
        // The bad_alloc must come back as the reader's Exception, with a message naming the file,
        // not escape as a raw std::bad_alloc.
        LerRelatorioSalvo(origem, origem.size(), QStringLiteral("relatorio.qrp"));
        ADD_FAILURE() << "accepted";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("Não há memória suficiente para abrir o relatório salvo relatorio.qrp."));
    }
}

} // namespace
