#include "Cp1252.h"
#include "Errors.h"
#include "TExportacaoProposta.h"
#include "TExportadorQrp.h"
#include "TExportadorWmf.h"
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
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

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

std::optional<QString> Python(const char* modulo, const char* script, const QString& arquivo)
{
    const QString python = PythonCom(QString::fromLatin1(modulo));
    if (python.isEmpty())
        return std::nullopt;
    return Utf8(Ler(python, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo}));
}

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
         if (!TemPrograma(QStringLiteral("wmf2svg")))
             return std::nullopt;
         QString texto;
         const QRegularExpression caractere(QStringLiteral("\n\t>(.*?)</text>"),
                                            QRegularExpression::DotMatchesEverythingOption);
         QStringList arquivos;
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
    const auto exportador = CreateInstance(FormatoDaExtensao(QString::fromLatin1(formato.extensao))->classe, arquivo);
    ExportarProposta(proposta, *exportador, false);

    const std::optional<QString> lido = formato.ler(arquivo);
    if (!lido)
        GTEST_SKIP() << "the reader of " << formato.extensao << " is not installed";
    const QString texto = lido->simplified();
    for (const char* esperado :
         {"PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", "PREFEITURA MUNICIPAL DE EXEMPLO", "Fornecedor :",
          "Exemplo Comércio Ltda", "11.222.333/0001-81", "CANETA ESFEROGRÁFICA AZUL", "Corpo transparente",
          "LUVA DE PROCEDIMENTO", "Marca B", "18,90", "3.780,00", "PREÇO TOTAL DO LOTE :", "425,00",
          "TOTAL DA PROPOSTA :", "4.205,00", "Validade da proposta: 60 dias", "Proposta - Versão: "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << formato.extensao << ": " << esperado;
    if (QLatin1String(formato.extensao) == QLatin1String("CSV")) {
        EXPECT_TRUE(lido->contains(QStringLiteral(
            "\r\n001;CANETA ESFEROGRÁFICA AZUL;500,00;UN;1,20;Marca A;Modelo 1;0,85;425,00\r\n")));
    }
}

INSTANTIATE_TEST_SUITE_P(Formatos, ExportacaoDaProposta, testing::ValuesIn(kFormatos),
                         [](const testing::TestParamInfo<Formato>& formato) {
                             return std::string(formato.param.extensao);
                         });

void EsperarIguais(const TItemPagina& a, const TItemPagina& b)
{
    EXPECT_EQ(a.tipo, b.tipo);
    EXPECT_EQ(a.alinhamento, b.alinhamento);
    EXPECT_EQ(a.negrito, b.negrito);
    for (const auto& [x, y] : {std::pair{a.pontos, b.pontos}, {a.x, b.x}, {a.y, b.y}, {a.largura, b.largura},
                               {a.altura, b.altura}, {a.larguraTexto, b.larguraTexto}, {a.espessura, b.espessura}})
        EXPECT_EQ(x, y);
    EXPECT_EQ(a.cor, b.cor);
    EXPECT_EQ(a.fundo, b.fundo);
    EXPECT_EQ(a.texto, b.texto);
}

class RelatorioSalvo : public testing::Test {
protected:
    void SetUp() override
    {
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
    QByteArray trocado = bom;
    trocado[bom.size() / 2] = static_cast<char>(trocado[bom.size() / 2] ^ 0x20);
    QByteArray versaoNova = bom;
    versaoNova[12] = 2;
    QByteArray contagemEnorme = bom;
    // The first page's item count, right after the sheet.
    const qsizetype primeiraPagina = bom.indexOf('P', 14 + 4 + folha.titulo.toUtf8().size() + 16);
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
    EXPECT_THROW(LerRelatorioSalvo(files.Folder()), Exception) << "a folder is not a file";
}

} // namespace
