/*
 * Writes the sample page and a one-word second page to a temporary PDF with TEscritorPdf, then
 * reads it back with poppler's command-line tools. pdftotext gives word boxes, pdfinfo gives
 * metadata and page size, and pdftoppm gives a raster for the shared graphic checks. SetUp
 * rebuilds the file for every test and skips when a tool is missing. A separate test checks that a
 * refusal by the PDF library surfaces as an Exception with a message, and that Gravar then throws
 * too.
 */
#include "Errors.h"
#include "PaginaExemplo.h"
#include "TEscritorPdf.h"
#include "TMetricaFonte.h"
#include "TPosicaoTexto.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr double kMmPorPonto = TMetricaFonte::kMmPorPonto;

// A word as poppler reads it back, in mm from the page's top-left.
struct TPalavra {
    QString texto;
    double esquerda;
    double topo;
    double direita;
    double base;
};

using TPaginaLida = std::vector<TPalavra>;

// Waits up to 30 s. Failures are only EXPECTs, so the caller goes on with whatever the program
// printed on standard output.
QByteArray Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(30000)) << programa.toStdString();
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    return processo.readAllStandardOutput();
}

// pdftotext -bbox: one <page> of <word>s each, in points.
std::vector<TPaginaLida> Palavras(const QString& arquivo)
{
    // Each <page> opens a new entry and each <word> joins the latest one; the "-" argument makes
    // pdftotext write to standard output.
    std::vector<TPaginaLida> paginas;
    QXmlStreamReader xml(Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            paginas.emplace_back();
        } else if (xml.name() == u"word") {
            // Poppler reports points, and scaling by kMmPorPonto turns 841.89 pt into about 297
            // mm.
            const auto mm = [&xml](const char* atributo) {
                return xml.attributes().value(QLatin1String(atributo)).toDouble() * kMmPorPonto;
            };
            TPalavra palavra{{}, mm("xMin"), mm("yMin"), mm("xMax"), mm("yMax")};
            // readElementText moves the reader past the word, so the attributes have to be read
            // first, as the initializer above does.
            palavra.texto = xml.readElementText();
            paginas.back().push_back(palavra);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return paginas;
}

// pdfinfo's "Key: value" lines.
std::map<QString, QString> Informacoes(const QString& arquivo)
{
    // Splits at the first colon only, so an ISO date keeps its own colons in the value. Lines with
    // no colon, or with one at the very start, are dropped.
    std::map<QString, QString> informacoes;
    const QString saida = QString::fromUtf8(
        Executar(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), arquivo}));
    for (const QString& linha : saida.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype separador = linha.indexOf(u':');
        if (separador > 0)
            informacoes[linha.left(separador)] = linha.mid(separador + 1).trimmed();
    }
    return informacoes;
}

class TEscritorPdfTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and the test body is then skipped.
        for (const char* ferramenta : {"pdftotext", "pdfinfo", "pdftoppm"}) {
            if (QStandardPaths::findExecutable(QLatin1String(ferramenta)).isEmpty())
                GTEST_SKIP() << ferramenta << " (poppler-utils) is not installed";
        }
        ASSERT_TRUE(pasta_.isValid());
        arquivo_ = pasta_.filePath(QStringLiteral("exemplo.pdf"));

        TEscritorPdf escritor(PaginaExemplo::Folha());
        escritor.AdicionarPagina(PaginaExemplo::Pagina());
        TPagina segunda;
        segunda.numero = 2;
        segunda.itens.push_back(PaginaExemplo::ItemTexto(QStringLiteral("Segunda"), 20, 20));
        escritor.AdicionarPagina(segunda);
        // The QFile closes when SetUp returns, so the PDF is complete before any test reads it.
        QFile arquivo(arquivo_);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        escritor.Gravar(arquivo);
    }

    // Removes the folder and the PDF when the fixture is destroyed.
    QTemporaryDir pasta_;
    QString arquivo_;
};

} // namespace

TEST_F(TEscritorPdfTest, TextosNoLugarDaPagina)
{
    const std::vector<TPaginaLida> paginas = Palavras(arquivo_);
    ASSERT_EQ(paginas.size(), 2U);
    const int textos = static_cast<int>(PaginaExemplo::Textos().size());
    // None of the texts has a blank, so each reads back as one word and the first page holds
    // exactly one word per text.
    ASSERT_EQ(paginas[0].size(), static_cast<size_t>(textos));
    for (int indice = 0; indice < textos; ++indice) {
        const TItemPagina item = PaginaExemplo::ItemTexto(indice);
        // Words are matched by their printed form, since a character Windows-1252 lacks comes back
        // as '?'.
        const QString impresso = PaginaExemplo::Textos()[static_cast<size_t>(indice)].impresso;
        SCOPED_TRACE(impresso.toStdString());
        const auto lida = std::find_if(paginas[0].begin(), paginas[0].end(),
                                       [&](const TPalavra& palavra) { return palavra.texto == impresso; });
        ASSERT_NE(lida, paginas[0].end());
        const double inicio = TPosicaoTexto::Inicio(item);
        EXPECT_NEAR(lida->esquerda, inicio, 0.5);
        EXPECT_NEAR(lida->direita, inicio + item.larguraTexto, 0.5);
        // Poppler boxes a Helvetica word from 0.718 em above the baseline
        // to 0.207 em below it.
        const double em = PaginaExemplo::kPontos * kMmPorPonto;
        // 10 pt is about 3.53 mm, so the two offsets are about 0.73 and 2.53 mm. Both box edges
        // must lead back to the same baseline within 1 mm.
        EXPECT_NEAR(lida->base - 0.207 * em, TPosicaoTexto::Base(item), 1.0);
        EXPECT_NEAR(lida->topo + 0.718 * em, TPosicaoTexto::Base(item), 1.0);
    }
    ASSERT_EQ(paginas[1].size(), 1U);
    EXPECT_EQ(paginas[1][0].texto, QStringLiteral("Segunda"));
}

TEST_F(TEscritorPdfTest, InformacoesDoDocumento)
{
    std::map<QString, QString> informacoes = Informacoes(arquivo_);
    EXPECT_EQ(informacoes[QStringLiteral("Pages")], QStringLiteral("2"));
    // A4 landscape: "841.89 x 595.276 pts (A4)".
    const QStringList tamanho = informacoes[QStringLiteral("Page size")].split(u' ');
    // Width and height are tokens 0 and 2 once the line is split at blanks.
    ASSERT_GE(tamanho.size(), 3);
    EXPECT_NEAR(tamanho[0].toDouble(), 297 / kMmPorPonto, 0.01);
    EXPECT_NEAR(tamanho[2].toDouble(), 210 / kMmPorPonto, 0.01);
    EXPECT_EQ(informacoes[QStringLiteral("Title")], PaginaExemplo::Folha().titulo);
    EXPECT_EQ(informacoes[QStringLiteral("Creator")], QStringLiteral("Proposta"));
    // Only the prefix is compared, so pdfinfo's form of the offset minutes does not matter; -03 is
    // the zone Folha sets.
    EXPECT_TRUE(informacoes[QStringLiteral("CreationDate")].startsWith(QStringLiteral("2024-03-05T14:30:15-03")))
        << informacoes[QStringLiteral("CreationDate")].toStdString();
}

TEST_F(TEscritorPdfTest, FundosLinhasERetangulos)
{
    constexpr double kPixelsPorMm = 4;
    const QString imagem = pasta_.filePath(QStringLiteral("pagina"));
    // 4 px/mm is 101.6 dpi. -f 1 with -singlefile renders page 1 alone and appends .png to the
    // given name, hence the path read next.
    Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPixelsPorMm * 25.4),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                          QStringLiteral("-png"), arquivo_, imagem});
    QImage lida(imagem + QStringLiteral(".png"));
    ASSERT_FALSE(lida.isNull());
    PaginaExemplo::VerificarGraficos(PaginaExemplo::TImagem(lida, kPixelsPorMm));
}

// Each case makes the PDF library refuse the page: a sheet 0.5 mm wide, or a text at 0 pt.
// AdicionarPagina must throw with the case's message, and Gravar must throw afterwards as well.
TEST(TEscritorPdfErroTest, FalhaDaBibliotecaViraErroSemDocumento)
{
    struct Caso {
        const char* nome;
        float larguraFolha;
        float pontos;
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"folha menor que a mínima do PDF", 0.5F, 10,
         QStringLiteral("O tamanho da folha do relatório está fora do que o PDF aceita.")},
        {"fonte de tamanho zero", 297, 0,
         QStringLiteral("O relatório tem um texto com um tamanho de fonte que o PDF não aceita.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFolha folha = PaginaExemplo::Folha();
        folha.largura = caso.larguraFolha;
        TEscritorPdf escritor(folha);
        TPagina pagina;
        pagina.itens.push_back(PaginaExemplo::ItemTexto(QStringLiteral("Texto"), 0, 0));
        pagina.itens.back().pontos = caso.pontos;
        try {
            escritor.AdicionarPagina(pagina);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& erro) {
            EXPECT_EQ(erro.Message(), caso.mensagem);
        }
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        EXPECT_THROW(escritor.Gravar(destino), Exception);
    }
}
