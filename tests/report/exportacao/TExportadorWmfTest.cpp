/*
 * Tests the WMF exporter by rendering its files with wmf2svg and comparing them to the pages.
 * LerSvg pulls lines, rectangles and texts out of the SVG. TEixo fits a linear map from SVG units
 * to millimetres using where the page's graphics landed. VerificarPagina checks each text's
 * string, start, baseline and end against TPosicaoTexto and TMetricaFonte. Other tests cover
 * naming, with one page written under the chosen name and several as a numbered folder. They also
 * check that a shorter, failed or killed export leaves the earlier set whole and no leftovers.
 */
#include "Cp1252.h"
#include "Errors.h"
#include "ExportacaoTestSupport.h"
#include "PropostaDuasPaginas.h"
#include "TExportadorWmf.h"
#include "TMetricaFonte.h"
#include "TPosicaoTexto.h"
#include "support/ExecucaoLimitada.h"

#include <QDir>
#include <QDirIterator>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// One SVG text run, at the translation taken from its transform.
struct TTextoSvg {
    QString texto;
    QPointF posicao;
};

// What wmf2svg draws, in its order.
struct TSvg {
    // A line becomes the rectangle spanned by its two ends, so a horizontal rule has zero height.
    std::vector<QRectF> graficos;  // lines and rectangles
    std::vector<TTextoSvg> textos;
};

// The name must start the string or follow whitespace, so that "x" is not matched as the tail of a
// longer name such as "rx". A missing attribute captures nothing and reads as 0.
double Atributo(const QString& atributos, const char* nome)
{
    const QRegularExpression valor(QStringLiteral(R"re((?:^|\s)%1="([^"]*)")re").arg(QLatin1String(nome)));
    return valor.match(atributos).captured(1).toDouble();
}

// wmf2svg writes a text's bytes into the SVG as they are, unescaped, so
// this is read as text rather than as XML.
TSvg LerSvg(const QString& wmf)
{
    TSvg svg;
    // The output is decoded as Windows-1252 because wmf2svg copies the text bytes raw.
    const QString xml = Cp1252::Decode(Executar(QStringLiteral("wmf2svg"), {wmf}));
    const QRegularExpression elemento(QStringLiteral(R"(<(line|rect|text)\s([^>]*)>)"));
    // The position is the translation, the last two numbers of an SVG matrix(a b c d e f).
    const QRegularExpression matriz(QStringLiteral(R"(matrix\(\S+ \S+ \S+ \S+ (\S+) (\S+)\))"));
    for (const QRegularExpressionMatch& achado : elemento.globalMatch(xml)) {
        const QString atributos = achado.captured(2);
        const auto valor = [&atributos](const char* nome) { return Atributo(atributos, nome); };
        if (achado.captured(1) == u"line") {
            svg.graficos.emplace_back(QPointF(valor("x1"), valor("y1")), QPointF(valor("x2"), valor("y2")));
        } else if (achado.captured(1) == u"rect") {
            svg.graficos.emplace_back(valor("x"), valor("y"), valor("width"), valor("height"));
        } else {
            const QRegularExpressionMatch posicao = matriz.match(atributos);
            EXPECT_TRUE(posicao.hasMatch()) << atributos.toStdString();
            // A text's content runs to the next </text>. Only &lt;, &gt; and &amp; are undone,
            // with &amp; last so an escaped "&lt;" is not turned into "<".
            const qsizetype fim = xml.indexOf(QStringLiteral("</text>"), achado.capturedEnd());
            QString texto = xml.mid(achado.capturedEnd(), fim - achado.capturedEnd());
            texto.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            texto.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            svg.textos.push_back({texto, QPointF(posicao.captured(1).toDouble(), posicao.captured(2).toDouble())});
        }
    }
    return svg;
}

// One axis of the SVG in millimetres: wmf2svg stretches what was drawn
// over its picture, so the scale comes from where the page's graphics are.
class TEixo {
public:
    void Par(double svg, double mm) { pares_.emplace_back(svg, mm); }

    // A least-squares line, with slope cov/var through the means. Example: pairs (0,10) and
    // (100,60) give means 50 and 35, cov 2500 and var 5000, so the slope is 0.5 and Mm(40) = 35 +
    // (−10)·0.5 = 30. It needs at least two different SVG values.
    double Mm(double svg) const
    {
        double mediaSvg = 0;
        double mediaMm = 0;
        for (const auto& [s, m] : pares_) {
            mediaSvg += s / static_cast<double>(pares_.size());
            mediaMm += m / static_cast<double>(pares_.size());
        }
        double covariancia = 0;
        double variancia = 0;
        for (const auto& [s, m] : pares_) {
            covariancia += (s - mediaSvg) * (m - mediaMm);
            variancia += (s - mediaSvg) * (s - mediaSvg);
        }
        return mediaMm + (svg - mediaSvg) * covariancia / variancia;
    }

private:
    std::vector<std::pair<double, double>> pares_;
};

// The page's lines, rectangles and text backgrounds, in drawing order.
std::vector<QRectF> Graficos(const TPagina& pagina)
{
    std::vector<QRectF> graficos;
    for (const TItemPagina& item : pagina.itens) {
        // A text with a fill other than none or white draws a background rectangle, so it counts
        // as a graphic in its place in the item order.
        const bool fundo = item.tipo == TItemPagina::Tipo::Texto && item.fundo != kSemCor && item.fundo != kBranco;
        if (fundo || item.tipo != TItemPagina::Tipo::Texto)
            graficos.emplace_back(item.x, item.y, item.largura, item.altura);
    }
    return graficos;
}

// Every character Windows-1252 cannot hold becomes '?', as wmf2svg shows it.
QString Impresso(QString texto)
{
    for (QChar& c : texto) {
        if (!Cp1252::CanEncode(c))
            c = u'?';
    }
    return texto;
}

void VerificarPagina(const TPagina& pagina, const TSvg& svg)
{
    const std::vector<QRectF> graficos = Graficos(pagina);
    // The counts must match before graphics are paired by index.
    ASSERT_EQ(svg.graficos.size(), graficos.size());
    TEixo x;
    TEixo y;
    for (size_t indice = 0; indice < graficos.size(); ++indice) {
        // Both edges of each graphic give a pair on each axis, so one graphic already fixes a
        // scale.
        x.Par(svg.graficos[indice].left(), graficos[indice].left());
        x.Par(svg.graficos[indice].right(), graficos[indice].right());
        y.Par(svg.graficos[indice].top(), graficos[indice].top());
        y.Par(svg.graficos[indice].bottom(), graficos[indice].bottom());
    }

    // A text comes as one SVG text per character or more.
    auto lido = svg.textos.begin();
    for (const TItemPagina& item : pagina.itens) {
        if (item.tipo != TItemPagina::Tipo::Texto)
            continue;
        SCOPED_TRACE(item.texto.toStdString());
        ASSERT_NE(lido, svg.textos.end());
        const QPointF inicio = lido->posicao;
        QPointF ultimo;
        QString texto;
        // Joins SVG runs until they are as long as the item's text, keeping the first run's start
        // and the last run's position.
        while (texto.size() < item.texto.size() && lido != svg.textos.end()) {
            ultimo = lido->posicao;
            texto += (lido++)->texto;
        }
        EXPECT_EQ(texto.toStdString(), Impresso(item.texto).toStdString());
        EXPECT_NEAR(x.Mm(inicio.x()), TPosicaoTexto::Inicio(item), 1);
        EXPECT_NEAR(y.Mm(inicio.y()), TPosicaoTexto::Base(item), 1);
        // Its last character ends where the layout ends the text.
        const double ultimaLargura = TMetricaFonte::Largura(item.texto.right(1), item.pontos, item.negrito);
        // Assumes the last run is one character: its x plus that character's width must reach the
        // end of the laid-out text, within 1 mm.
        EXPECT_NEAR(x.Mm(ultimo.x()) + ultimaLargura, TPosicaoTexto::Inicio(item) + item.larguraTexto, 1);
    }
    // Every SVG text must have been used by some item.
    EXPECT_EQ(lido, svg.textos.end());
}

// Files under the folder, by their paths inside it.
QStringList Arquivos(const QString& pasta)
{
    QStringList arquivos;
    for (QDirIterator arquivo(pasta, QDir::Files, QDirIterator::Subdirectories); arquivo.hasNext();)
        arquivos.append(QDir(pasta).relativeFilePath(arquivo.next()));
    // Sorted, so the comparison does not depend on directory order.
    arquivos.sort();
    return arquivos;
}

class TExportadorWmfTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pasta_.isValid()); }

    QTemporaryDir pasta_;
    // Declared after pasta_, so the folder exists before its path is taken.
    QString arquivo_ = pasta_.filePath(QStringLiteral("proposta.wmf"));
};

TEST_F(TExportadorWmfTest, CadaArquivoDePaginaComSeusTextosNoLugar)
{
    if (!TemPrograma(QStringLiteral("wmf2svg")))
        GTEST_SKIP() << "wmf2svg (pacote libwmf-bin) não está instalado";
    const std::vector<TPagina> paginas = PropostaDuasPaginas::Paginas();
    Exportar<TExportadorWmf>(arquivo_, PropostaDuasPaginas::Folha(), paginas);
    for (int numero = 1; numero <= 2; ++numero) {
        SCOPED_TRACE(numero);
        // A two-page proposta.wmf is written as proposta/proposta-1.wmf and
        // proposta/proposta-2.wmf.
        VerificarPagina(paginas[static_cast<size_t>(numero - 1)],
                        LerSvg(pasta_.filePath(QStringLiteral("proposta/proposta-%1.wmf").arg(numero))));
    }
}

// Fails at a page, as an export that is killed or runs into a full disk.
class TWmfQueFalha : public TExportadorWmf {
public:
    TWmfQueFalha(const QString& arquivo, int paginaQueFalha) : TExportadorWmf(arquivo), falha_(paginaQueFalha) {}

protected:
    void Pagina(const TPagina& pagina) override
    {
        // Counts calls. With paginaQueFalha 3 and four pages, pages 1 and 2 are written by the
        // base class and page 3 throws before anything is written for it.
        if (++paginas_ == falha_)
            throw Exception(QStringLiteral("Falha na página."));
        TExportadorWmf::Pagina(pagina);
    }

private:
    int falha_;
    int paginas_ = 0;
};

// Every file under the folder with its content, hidden ones too.
std::map<QString, QByteArray> Conteudos(const QString& pasta)
{
    std::map<QString, QByteArray> conteudos;
    // Folders are listed too, so an empty leftover folder shows up; hidden entries catch temporary
    // files.
    for (QDirIterator arquivo(pasta, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
         arquivo.hasNext();) {
        const QString caminho = arquivo.next();
        QFile dados(caminho);
        // A folder cannot be opened as a file and maps to empty content.
        conteudos[QDir(pasta).relativeFilePath(caminho)] = dados.open(QIODevice::ReadOnly) ? dados.readAll() : "";
    }
    return conteudos;
}

TEST_F(TExportadorWmfTest, UmConjuntoMaisCurtoTomaOLugarDoAnteriorInteiro)
{
    Exportar<TExportadorWmf>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(5));
    // Five pages and then three: pages 4 and 5 of the earlier set must be gone.
    Exportar<TExportadorWmf>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(3));
    EXPECT_EQ(Arquivos(pasta_.path()), (QStringList{QStringLiteral("proposta/proposta-1.wmf"),
                                                    QStringLiteral("proposta/proposta-2.wmf"),
                                                    QStringLiteral("proposta/proposta-3.wmf")}));
}

TEST_F(TExportadorWmfTest, ExportacaoQueFalhaNoMeioDeixaOConjuntoAnteriorInteiroESemSobras)
{
    Exportar<TExportadorWmf>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(5));
    const auto antes = Conteudos(pasta_.path());
    const QString conjunto = pasta_.filePath(QStringLiteral("proposta"));
    try {
        // The trailing 3 is forwarded to TWmfQueFalha's constructor as the page that fails.
        Exportar<TWmfQueFalha>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(4), 3);
        FAIL() << "sem erro";
    } catch (const Exception& erro) {
        // The message names the folder, not proposta.wmf.
        EXPECT_EQ(erro.Message(), QStringLiteral("Não foi possível gravar o relatório em %1.\nFalha na página.\n"
                                                 "O arquivo anterior foi mantido.")
                                      .arg(conjunto));
    }
    EXPECT_EQ(Conteudos(pasta_.path()), antes);

    QTemporaryDir vazia;
    try {
        // With no earlier set, nova.wmf must fail with "Nenhum arquivo foi criado." and leave the
        // folder empty, not even a "nova" folder.
        Exportar<TWmfQueFalha>(vazia.filePath(QStringLiteral("nova.wmf")), PropostaDuasPaginas::Folha(),
                               PropostaDuasPaginas::Repetidas(4), 3);
        FAIL() << "sem erro";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("Não foi possível gravar o relatório em %1.\nFalha na página.\n"
                                                 "Nenhum arquivo foi criado.")
                                      .arg(vazia.filePath(QStringLiteral("nova"))));
    }
    EXPECT_TRUE(Conteudos(vazia.path()).empty());
}

// An export killed on its way, with no chance to clean up: the set in
// place is still the earlier one, whole.
TEST_F(TExportadorWmfTest, ExportacaoMortaNoMeioDeixaOConjuntoAnteriorInteiro)
{
    Exportar<TExportadorWmf>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(5));
    const auto antes = Conteudos(pasta_.filePath(QStringLiteral("proposta")));
    // The test goes on after std::_Exit, so the lambda runs apart from it. _Exit ends that run
    // after three pages, with neither Concluir nor any destructor called.
    const TFimLimitado fim = ExecutarLimitado(SegundosDeCpuPermitidos(), MegabytesPermitidos(), [&]() -> std::string {
        TExportadorWmf exportador(arquivo_);
        exportador.Iniciar(PropostaDuasPaginas::Folha());
        for (const TPagina& pagina : PropostaDuasPaginas::Repetidas(3))
            exportador.AdicionarPagina(pagina);
        std::_Exit(0);
    });
    EXPECT_TRUE(fim.concluido) << fim.motivo;
    // Only the set's folder is compared, so the earlier five pages must be intact whatever else
    // the killed run left.
    EXPECT_EQ(Conteudos(pasta_.filePath(QStringLiteral("proposta"))), antes);
}

// The chosen path, the page count, and the sorted files expected under the temporary folder.
struct TNomes {
    QString escolhido;
    int paginas;
    QStringList gravados;
};

class TExportadorWmfNomesTest : public testing::TestWithParam<TNomes> {};

TEST_P(TExportadorWmfNomesTest, UmaPaginaNoNomeEscolhidoMaisNumeradas)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString escolhido = pasta.filePath(GetParam().escolhido);
    // Creates the parent folders of the chosen path, such as "v1.2".
    ASSERT_TRUE(QDir().mkpath(QFileInfo(escolhido).path()));
    Exportar<TExportadorWmf>(escolhido, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Repetidas(GetParam().paginas));
    EXPECT_EQ(Arquivos(pasta.path()), GetParam().gravados);
}

// One page keeps the chosen name. An uppercase extension keeps its case in the folder and the page
// files. In "v1.2/proposta" the dot belongs to a folder, so the pages get no extension.
INSTANTIATE_TEST_SUITE_P(
    Casos, TExportadorWmfNomesTest,
    testing::Values(TNomes{QStringLiteral("proposta.wmf"), 1, {QStringLiteral("proposta.wmf")}},
                    TNomes{QStringLiteral("Proposta.WMF"),
                           3,
                           {QStringLiteral("Proposta/Proposta-1.WMF"), QStringLiteral("Proposta/Proposta-2.WMF"),
                            QStringLiteral("Proposta/Proposta-3.WMF")}},
                    TNomes{QStringLiteral("v1.2/proposta"),
                           2,
                           {QStringLiteral("v1.2/proposta/proposta-1"), QStringLiteral("v1.2/proposta/proposta-2")}}));

} // namespace
