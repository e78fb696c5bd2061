/*
 * Tests that print report pages through a QPrinter into a PDF and check the file with poppler's
 * pdfinfo and pdftotext. SetUp skips when pdfinfo is missing and renders every page of the full
 * sample proposal. It keeps the sheet layout and the report's printer options, applies those
 * options to the printer, and duplicates the first page so a two-page range can be tested. Each
 * test then calls ImprimirPaginas and inspects the file's page count, paper size, text and text
 * positions.
 */
#include "Errors.h"
#include "TAndamento.h"
#include "TImpressao.h"
#include "TrelPropos.h"
#include "proposal/PropostaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs a poppler tool and returns its standard output. It waits up to 60 seconds; a timeout fails
// the current test but still returns what was read.
QString Poppler(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60'000));
    return QString::fromUtf8(processo.readAllStandardOutput());
}

class TImpressaoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
        TProposta proposta;
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("proposta.ovl"), LinhasCompletas())));
        TrelPropos relatorio(proposta);
        paginas = relatorio.ProduzirTodas();
        folha = relatorio.Produtor().Folha();
        opcoes = relatorio.OpcoesImpressora;
        AplicarOpcoes(impressora, opcoes);
        // Two pages, so that a range shows.
        paginas.push_back(paginas.front());
        // The copy gets the next page number, 2.
        paginas.back().numero = static_cast<int>(paginas.size());
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(files.Path(QStringLiteral("impresso.pdf")));
    }

    QString Info() { return Poppler(QStringLiteral("pdfinfo"), {files.Path(QStringLiteral("impresso.pdf"))}); }

    BidFiles files;
    TOpcoesImpressora opcoes;
    std::vector<TPagina> paginas;
    TFolha folha;
    QPrinter impressora{QPrinter::HighResolution};
};

TEST_F(TImpressaoTest, PrintsEveryPageAtTheLayoutsSizeWithItsTexts)
{
    ImprimirPaginas(impressora, folha, paginas);

    const QString arquivo = files.Path(QStringLiteral("impresso.pdf"));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {arquivo});
    // The page count must match paginas.size(), here 2.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(paginas.size()))))
        << info.toStdString();
    // A4 landscape is about 841.89 by 595.28 points, so the width reads 841 or 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +84[12][.\\d]* x 595[.\\d]* pts \\(A4\\)"))))
        << info.toStdString();
    const QString texto = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    for (const char* esperado : {"PROPOSTA DE FORNECIMENTO DE PRODUTOS / SERVIÇOS", "Exemplo Comércio Ltda", "4.205,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The page is painted from the paper's corner: the entity's name sits
    // 10.5 mm from the top, as on the page.
    const QString caixas = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    const QRegularExpressionMatch prefeitura = QRegularExpression(
        QStringLiteral("yMin=\"([\\d.]+)\"[^>]*>PREFEITURA<")).match(caixas);
    ASSERT_TRUE(prefeitura.hasMatch());
    // Points become millimetres through × 25.4 / 72; e.g. 29.8 pt is about 10.5 mm, and a 1 mm
    // tolerance is allowed.
    EXPECT_NEAR(prefeitura.captured(1).toDouble() * 25.4 / 72, 10.5, 1.0);
}

TEST_F(TImpressaoTest, ThePrintersPageRangeIsHonouredAndAnEmptyOneRefused)
{
    // A range of 2 to 5 over two pages prints only page 2.
    impressora.setFromTo(2, 5);
    ImprimirPaginas(impressora, folha, paginas);
    const QString info = Poppler(QStringLiteral("pdfinfo"), {files.Path(QStringLiteral("impresso.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\\n")))) << info.toStdString();

    // A range of 3 to 4 selects no page, so printing throws.
    impressora.setFromTo(3, 4);
    EXPECT_THROW(ImprimirPaginas(impressora, folha, paginas), Exception);
}

TEST_F(TImpressaoTest, TheUsersPaperAndOrientationAreKeptAndThePageFitsOnThem)
{
    // Letter, upright: the landscape sheet shrinks to the paper's width,
    // centred from top to bottom.
    opcoes.papel = QPageSize(QPageSize::Letter);
    opcoes.orientacao = QPageLayout::Portrait;
    AplicarOpcoes(impressora, opcoes);
    EXPECT_EQ(OpcoesDe(impressora).papel.id(), QPageSize::Letter);
    EXPECT_EQ(OpcoesDe(impressora).orientacao, QPageLayout::Portrait);
    ImprimirPaginas(impressora, folha, paginas);
    EXPECT_TRUE(Info().contains(QRegularExpression(QStringLiteral("Page size: +612 x 792 pts"))))
        << Info().toStdString();
    const QString caixas = Poppler(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-bbox"), files.Path(QStringLiteral("impresso.pdf")), QStringLiteral("-")});
    const QRegularExpressionMatch titulo =
        QRegularExpression(QStringLiteral("xMax=\"([\\d.]+)\"[^>]*>PREFEITURA<")).match(caixas);
    ASSERT_TRUE(titulo.hasMatch());
    // The title's right edge falls within the 612 pt paper width, so the wider landscape sheet was
    // scaled down to fit.
    EXPECT_LT(titulo.captured(1).toDouble(), 612);
}

TEST_F(TImpressaoTest, ACancelledPrintLeavesNoFileAndKeepsTheOldOne)
{
    // A previous PDF sits at the target path.
    const QString arquivo = files.WriteBytes(QStringLiteral("impresso.pdf"), QByteArray("anterior"));
    TAndamento andamento;
    // Cancels at the first pause between steps, so printing throws ECancelado.
    andamento.EntrePassos = [&andamento] { andamento.Cancelar(); };
    EXPECT_THROW(ImprimirPaginas(impressora, folha, paginas, &andamento), ECancelado);
    QFile pdf(arquivo);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("anterior"));
    // Counting hidden files as well means a leftover temporary file would also be caught.
    EXPECT_EQ(QDir(files.Path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "the bid file and the old PDF, nothing left beside them";
}

TEST_F(TImpressaoTest, ThePdfProposedForPrintingToAFileIsNamedAfterTheTitleInTheFolderGiven)
{
    // The slash in the title becomes a hyphen.
    EXPECT_EQ(ArquivoPdfProposto(TrelPropos::kTitulo, QStringLiteral("/tmp/licitacoes")),
              QStringLiteral("/tmp/licitacoes/PROPOSTA DE FORNECIMENTO DE PRODUTOS - SERVIÇOS.pdf"));
    EXPECT_EQ(ArquivoPdfProposto(QStringLiteral("a:b*c?\"d<e>f|g\\h"), QStringLiteral("/x")),
              QStringLiteral("/x/a-b-c--d-e-f-g-h.pdf"));
    // An empty title and an empty folder fall back to relatorio.pdf in the home directory.
    EXPECT_EQ(ArquivoPdfProposto(QString(), QString()), QDir::home().filePath(QStringLiteral("relatorio.pdf")));
}

} // namespace
