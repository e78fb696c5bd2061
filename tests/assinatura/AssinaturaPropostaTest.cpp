/*
 * Tests signing a whole proposal. The example proposal is exported both signed and unsigned;
 * pdftotext finds the supplier's CNPJ under the signature line in the unsigned file, and the
 * rendered pages show ink below it only in the signed one. Two further tests check
 * TrelPropos::LugarDaMarcaDeAssinatura on made-up pages and PerguntaCnpjDiferente on three
 * certificate CNPJs. This Executar fails the test on a non-zero exit and returns only standard
 * output.
 */
#include "assinatura/AssinaturaFixture.h"
#include "report/engine/PaginaExemplo.h"

#include "AssinaturaDaProposta.h"
#include "AssinaturaPdf.h"
#include "TExportacaoProposta.h"
#include "TExportadorPdf.h"
#include "TMetricaFonte.h"
#include "TProposta.h"
#include "TrelPropos.h"

#include <QImage>
#include <QXmlStreamReader>

namespace {

const QString kExemplo = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");

QByteArray Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60'000)) << programa.toStdString();
    // A non-zero exit fails the test, with the tool's standard error in the message.
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    return processo.readAllStandardOutput();
}

// Where poppler finds a word on the last page, in mm.
QRectF Palavra(const QString& pdf, const QString& texto)
{
    QXmlStreamReader xml(Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QRectF achada;
    while (!xml.atEnd()) {
        // The result is reset at each page, so only a match on the last page counts. A later match
        // on the same page replaces an earlier one, and a word missing there gives a null
        // rectangle.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"page")
            achada = QRectF();
        if (xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != u"word")
            continue;
        const auto mm = [&xml](const char* atributo) {
            return xml.attributes().value(QLatin1String(atributo)).toDouble() * TMetricaFonte::kMmPorPonto;
        };
        // The box is read before readElementText, because reading the text moves the reader past
        // the element whose attributes hold the box.
        const QRectF caixa(QPointF(mm("xMin"), mm("yMin")), QPointF(mm("xMax"), mm("yMax")));
        if (xml.readElementText() == texto)
            achada = caixa;
    }
    return achada;
}

PaginaExemplo::TImagem UltimaPagina(const QString& pdf)
{
    // With -singlefile pdftoppm writes only the first page of the range, to the PDF's name plus
    // ".png". The example proposal has one page, so that page is also its last.
    Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-l"), QStringLiteral("99"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-png"), pdf, pdf});
    return PaginaExemplo::TImagem(QImage(pdf + QStringLiteral(".png")), 100 / 25.4);
}

using AssinaturaProposta = AssinaturaFixture;

TEST_F(AssinaturaProposta, TheSignedProposalCarriesTheMarkUnderTheSuppliersSignatureLine)
{
    TProposta proposta;
    ASSERT_TRUE(proposta.LerArquivoProposta(kExemplo));
    const QString assinado = Caminho("assinada.pdf");
    ExportarPropostaAssinada(proposta, assinado, TvoGravacaoSegura::Nome::DoUsuario, *Abrir(A1()), false);
    const QString simples = Caminho("simples.pdf");
    TExportadorPdf exportador(simples);
    ExportarProposta(proposta, exportador, false);

    QFile arquivo(assinado);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(VerificarPdf(arquivo.readAll()).intacta);

    // The example's one page: the mark goes under the CNPJ that is under
    // the signature line, across the line's width.
    const QRectF cnpj = Palavra(simples, QStringLiteral("11.222.333/0001-81"));
    ASSERT_FALSE(cnpj.isNull());
    // The area starts at the CNPJ's bottom edge and spans x 87.5 to 212.4 mm, the signature line's
    // width as in LugarDaMarca below; its centre x is about 149.95.
    const QRectF abaixo(87.5, cnpj.bottom(), 124.9, 8);
    // The unsigned export has no ink there, so any ink in the signed export comes from the mark.
    EXPECT_FALSE(UltimaPagina(simples).Tinta(abaixo));
    const std::optional<QRectF> marca = UltimaPagina(assinado).Tinta(abaixo);
    ASSERT_TRUE(marca);
    EXPECT_NEAR(marca->center().x(), abaixo.center().x(), 3);
}

TEST(LugarDaMarca, UnderTheLineWhenTheFooterLeavesRoomAboveItOtherwise)
{
    const auto linha = [](float x, float y, float largura) {
        TItemPagina item;
        item.tipo = TItemPagina::Tipo::Linha;
        item.x = x;
        item.y = y;
        item.largura = largura;
        return item;
    };
    // The footer rule sits at 196.3 mm. The roomy page has its signature line at 100 mm; the tight
    // page has it at 185, only 11.3 mm above the footer.
    const TItemPagina rodape = linha(10, 196.3F, 277);
    TPagina folgada;
    folgada.itens = {linha(10, 20, 277), linha(87.5F, 100, 124.9F), rodape};
    TPagina apertada;
    apertada.itens = {linha(10, 20, 277), linha(87.5F, 185, 124.9F), rodape};
    TPagina semLinha;
    semLinha.itens = {linha(10, 20, 277), rodape};

    const std::optional<QRectF> abaixo = TrelPropos::LugarDaMarcaDeAssinatura(folgada);
    ASSERT_TRUE(abaixo);
    // The mark's top must fall below 108.5 mm, leaving room for the name and CNPJ printed under
    // the line.
    EXPECT_GT(abaixo->top(), 100 + 8.5) << "below the name and the CNPJ";
    EXPECT_FLOAT_EQ(abaixo->left(), 87.5F);
    const std::optional<QRectF> acima = TrelPropos::LugarDaMarcaDeAssinatura(apertada);
    ASSERT_TRUE(acima);
    // Without room below, the mark goes above the line, ending before y = 185.
    EXPECT_LT(acima->bottom(), 185);
    // A page with only the two full-width lines gets no place for the mark.
    EXPECT_FALSE(TrelPropos::LugarDaMarcaDeAssinatura(semLinha));
}

TEST_F(AssinaturaProposta, ACertificateOfAnotherCompanyIsAskedAbout)
{
    TProposta proposta;
    ASSERT_TRUE(proposta.LerArquivoProposta(kExemplo));
    TDadosCertificado certificado;
    // A matching CNPJ raises no question. A different one gets a question that shows both CNPJs
    // punctuated. An empty certificate CNPJ also raises no question.
    const struct {
        QString cnpj;
        QString pergunta;
    } casos[] = {
        {QStringLiteral("11222333000181"), {}},
        {QStringLiteral("99888777000166"),
         QStringLiteral("O certificado é de CNPJ 99.888.777/0001-66, e a proposta é do fornecedor CNPJ 11.222.333/0001-81. "
                        "Assinar mesmo assim?")},
        {{}, {}},
    };
    for (const auto& caso : casos) {
        // The same TDadosCertificado is reused across the cases; only its cnpj changes.
        certificado.cnpj = caso.cnpj;
        EXPECT_EQ(PerguntaCnpjDiferente(proposta, certificado), caso.pergunta) << caso.cnpj.toStdString();
    }
}

} // namespace
