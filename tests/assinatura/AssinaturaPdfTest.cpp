/*
 * Tests PDF signing and verification on a three-page PDF written by TEscritorPdf. Each result is
 * checked both with VerificarPdf and with outside tools: pdfsig trusts the test root through a
 * throwaway NSS database, qpdf checks the structure, and pdftoppm renders the last page so the
 * visible mark can be found as ink. The cases cover a valid signature with its mark, changed and
 * appended bytes, signing a file twice, and inputs that must be refused.
 */
#include "assinatura/AssinaturaFixture.h"
#include "report/engine/PaginaExemplo.h"

#include "AssinaturaPdf.h"
#include "TEscritorPdf.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace {

// A PDF as the report exports it: three pages, text on each.
QByteArray PdfExportado()
{
    // Three pages are made so the tests can check that the mark lands on the last page and not the
    // first.
    TFolha folha;
    folha.titulo = QStringLiteral("Proposta de teste");
    TEscritorPdf escritor(folha);
    for (int i = 1; i <= 3; ++i) {
        TPagina pagina;
        pagina.itens.push_back(PaginaExemplo::ItemTexto(QStringLiteral("Página %1").arg(i), 20, 20));
        escritor.AdicionarPagina(pagina);
    }
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    escritor.Gravar(saida);
    return saida.data();
}

struct Saida {
    int codigo;
    QString texto;
};

Saida Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    // Standard output and standard error are merged, so the checked text and the failure messages
    // show everything the tool printed.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60'000)) << programa.toStdString();
    return {processo.exitCode(), QString::fromUtf8(processo.readAll())};
}

class AssinaturaPdf : public AssinaturaFixture {
protected:
    // pdfsig with the test root trusted in an NSS database of its own.
    Saida Pdfsig(const QString& pdf)
    {
        // The "sql:" prefix selects NSS's SQLite database format in that folder.
        const QString banco = QStringLiteral("sql:") + Caminho("nss");
        QDir().mkpath(Caminho("nss"));
        Ac().GravarRaiz(Caminho("raiz.pem"));
        // The certutil results are not checked; only the pdfsig output is asserted on.
        Executar(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"), banco, QStringLiteral("--empty-password")});
        // Trust flags C,C,C mark the root as a trusted authority for all three NSS uses.
        Executar(QStringLiteral("certutil"), {QStringLiteral("-A"), QStringLiteral("-d"), banco, QStringLiteral("-n"),
                                              QStringLiteral("raiz"), QStringLiteral("-t"), QStringLiteral("C,C,C"),
                                              QStringLiteral("-i"), Caminho("raiz.pem")});
        return Executar(QStringLiteral("pdfsig"), {QStringLiteral("-nssdir"), banco, pdf});
    }

    // The last page as poppler draws it, annotations included.
    PaginaExemplo::TImagem UltimaPagina(const QString& pdf)
    {
        // pdftoppm adds the page number to the prefix; with -f 3 it renders only page 3, to
        // prefix-3.png.
        const QString prefixo = pdf + QStringLiteral("-pagina");
        const Saida saida = Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"),
                                                                  QStringLiteral("-f"), QStringLiteral("3"),
                                                                  QStringLiteral("-png"), pdf, prefixo});
        EXPECT_EQ(saida.codigo, 0) << saida.texto.toStdString();
        // 100 dpi / 25.4 gives about 3.94 pixels per millimetre, so Tinta takes rectangles in mm.
        return PaginaExemplo::TImagem(QImage(prefixo + QStringLiteral("-3.png")), 100 / 25.4);
    }
};

TEST_F(AssinaturaPdf, ValidatorsFindTheSignatureValidTheFileWholeAndTheMarkOnTheLastPage)
{
    const QByteArray original = PdfExportado();
    const QDateTime quando = QDateTime::currentDateTimeUtc();
    // A rectangle in mm whose centre x is 80 + 125/2 = 142.5.
    const QRectF lugar(80, 150, 125, 6);
    const QByteArray assinado = AssinarPdf(original, *Abrir(A1()), quando, lugar);
    // The signature must be appended as an update: the exported bytes stay a prefix of the signed
    // file.
    ASSERT_TRUE(assinado.startsWith(original)) << "the exported bytes stay as they were";
    const QString arquivo = Gravar("assinado.pdf", assinado);

    const Saida pdfsig = Pdfsig(arquivo);
    EXPECT_EQ(pdfsig.codigo, 0) << pdfsig.texto.toStdString();
    // "Total document signed" means the signed byte range reaches the end of the file.
    for (const char* esperado : {"Signature Validation: Signature is Valid.", "Certificate Validation: Certificate is Trusted.",
                                 "Signature Type: ETSI.CAdES.detached", "Total document signed"})
        EXPECT_TRUE(pdfsig.texto.contains(QLatin1String(esperado))) << esperado << "\n" << pdfsig.texto.toStdString();

    const Saida qpdf = Executar(QStringLiteral("qpdf"), {QStringLiteral("--check"), arquivo});
    EXPECT_EQ(qpdf.codigo, 0) << qpdf.texto.toStdString();

    // The unsigned page has no ink in that area, so any ink found later comes from the mark.
    EXPECT_FALSE(UltimaPagina(Gravar("original.pdf", original)).Tinta(lugar));
    // The area is widened by 1 mm on every side so the mark's edges are counted too.
    const std::optional<QRectF> marca = UltimaPagina(arquivo).Tinta(lugar.adjusted(-1, -1, 1, 1));
    ASSERT_TRUE(marca);
    EXPECT_NEAR(marca->center().x(), lugar.center().x(), 2) << "centred under the line";

    const TVerificacaoCms verificacao = VerificarPdf(assinado);
    EXPECT_TRUE(verificacao.intacta) << verificacao.problema.toStdString();
    EXPECT_EQ(verificacao.signatario.cnpj, QStringLiteral("11222333000181"));
    // The signing time read back is within one second of the time passed in.
    EXPECT_LE(qAbs(verificacao.quando.secsTo(quando)), 1);
}

TEST_F(AssinaturaPdf, AChangedByteOrBytesAddedAfterSigningAreFound)
{
    const QByteArray assinado = AssinarPdf(PdfExportado(), *Abrir(A1()), QDateTime::currentDateTimeUtc(), std::nullopt);
    QByteArray alterado = assinado;
    // Overwrites the byte after the first "(P" in the file, which changes the signed content
    // without changing its length.
    const qsizetype pagina = alterado.indexOf("(P");
    alterado[pagina + 1] = 'X';
    EXPECT_EQ(VerificarPdf(alterado).problema,
              QStringLiteral("O conteúdo não confere com a assinatura: foi alterado depois de assinado."));
    const Saida pdfsig = Pdfsig(Gravar("alterado.pdf", alterado));
    EXPECT_FALSE(pdfsig.texto.contains(QLatin1String("Signature is Valid."))) << pdfsig.texto.toStdString();

    // Bytes appended after signing give a different message from bytes changed inside the signed
    // range.
    EXPECT_EQ(VerificarPdf(assinado + "\n% depois\n").problema, QStringLiteral("O PDF foi alterado depois de assinado."));
    EXPECT_EQ(VerificarPdf(PdfExportado()).problema, QStringLiteral("O PDF não está assinado."));

    // The signature is looked for from the end 64 KB at a time: bytes added
    // after it put it across the first piece's start, at each place.
    const qsizetype chave = assinado.lastIndexOf("/ByteRange");
    constexpr qsizetype kPedaco = 64 * 1024;
    for (qsizetype dentro = 1; dentro < qsizetype(std::strlen("/ByteRange")); ++dentro) {
        const QByteArray depois(chave + dentro + kPedaco - assinado.size(), '%');
        EXPECT_EQ(VerificarPdf(assinado + depois).problema, QStringLiteral("O PDF foi alterado depois de assinado."))
            << dentro;
    }
}

// A second signature goes into the form the first one made, and both
// stay valid: the first covers what it signed, the second everything.
TEST_F(AssinaturaPdf, ASignedPdfCanBeSignedAgain)
{
    const auto credencial = Abrir(A1());
    const QByteArray uma = AssinarPdf(PdfExportado(), *credencial, QDateTime::currentDateTimeUtc(), std::nullopt);
    // The second signing adds a visible mark; the first signing adds none.
    const QByteArray duas = AssinarPdf(uma, *credencial, QDateTime::currentDateTimeUtc(), QRectF(20, 100, 100, 5));
    EXPECT_TRUE(VerificarPdf(duas).intacta) << VerificarPdf(duas).problema.toStdString();
    const Saida pdfsig = Pdfsig(Gravar("duas.pdf", duas));
    // pdfsig must report both signatures as valid.
    EXPECT_EQ(pdfsig.texto.count(QLatin1String("Signature is Valid.")), 2) << pdfsig.texto.toStdString();
    const Saida qpdf = Executar(QStringLiteral("qpdf"), {QStringLiteral("--check"), Gravar("duas-check.pdf", duas)});
    EXPECT_EQ(qpdf.codigo, 0) << qpdf.texto.toStdString();
}

TEST_F(AssinaturaPdf, WhatIsNotAPdfWeCanUpdateIsRefused)
{
    const auto credencial = Abrir(A1());
    const QByteArray pdf = PdfExportado();
    QByteArray xrefFluxo = pdf;
    // Putting an object header where the "xref" keyword stood makes the file look as though it
    // uses a cross-reference stream.
    xrefFluxo.replace("\nxref\n", "\n9 0 obj\n");
    const struct {
        const char* caso;
        QByteArray pdf;
    } casos[] = {
        {"empty", QByteArray()},
        {"no startxref", pdf.left(pdf.lastIndexOf("startxref"))},
        {"xref offset past the end", pdf.left(pdf.lastIndexOf("startxref")) + "startxref\n99999999\n%%EOF\n"},
        {"cross-reference stream", xrefFluxo},
        {"cut in the middle", pdf.left(pdf.size() / 2) + pdf.right(40)},
    };
    // Each case must throw an Exception whose message has the refusal prefix. A normal return is
    // recorded as a failure; any other exception type escapes and fails the test.
    for (const auto& caso : casos) {
        try {
            AssinarPdf(caso.pdf, *credencial, QDateTime::currentDateTimeUtc(), std::nullopt);
            ADD_FAILURE() << caso.caso << ": signed";
        } catch (const Exception& erro) {
            EXPECT_TRUE(erro.Message().startsWith(QStringLiteral("O PDF não pode ser assinado: "))) << caso.caso;
        }
    }
}

} // namespace
