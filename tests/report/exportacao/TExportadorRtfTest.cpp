#include "ExportacaoTestSupport.h"
#include "PropostaDuasPaginas.h"
#include "TExportadorRtf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// unrtf's plain text, with each page break as a form feed: its own text
// output prints one as a blank line, as it does an empty paragraph.
// The document's title goes on a comment line.
constexpr char kConfiguracaoTexto[] = "comment_begin\n\t### \ncomment_end\n\t\n\t\n"
                                      "document_title_begin\n\t### \ndocument_title_end\n\t\n\t\n"
                                      "line_break\n\t\n\t\npage_break\n\t\f\n"
                                      "fontsize_begin\n\t\nfontsize_end\n\t\n";

// unrtf prints a character as the low byte of its code: "–" (U+2013) as
// 0x13, and what has no byte as the escape's '?'.
QString ComoUnrtfImprime(QString texto)
{
    for (QChar& c : texto)
        c = QChar(c.unicode() & 0xFF);
    return texto;
}

class TExportadorRtfTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TemPrograma(QStringLiteral("unrtf")))
            GTEST_SKIP() << "unrtf (pacote unrtf) não está instalado";
        ASSERT_TRUE(pasta_.isValid());
        Exportar<TExportadorRtf>(arquivo_, PropostaDuasPaginas::Folha(), PropostaDuasPaginas::Paginas());
    }

    // Each page's texts as unrtf reads them, one a line: a tab ends a line
    // there.
    std::string TextosLidos()
    {
        QFile configuracao(pasta_.filePath(QStringLiteral("text.conf")));
        EXPECT_TRUE(configuracao.open(QIODevice::WriteOnly));
        configuracao.write(kConfiguracaoTexto);
        configuracao.close();
        const QString texto = QString::fromLatin1(
            Executar(QStringLiteral("unrtf"), {QStringLiteral("-P"), pasta_.path(), QStringLiteral("--text"), arquivo_}));
        QStringList paginas;
        for (const QString& pagina : texto.split(u'\f')) {
            QStringList linhas;
            for (const QString& linha : pagina.split(u'\n')) {
                if (!linha.trimmed().isEmpty() && !linha.startsWith(QStringLiteral("###")))
                    linhas.append(linha.trimmed());
            }
            paginas.append(linhas.join(u'\n'));
        }
        return paginas.join(QStringLiteral("\n<quebra de página>\n")).toStdString();
    }

    QTemporaryDir pasta_;
    QString arquivo_ = pasta_.filePath(QStringLiteral("proposta.rtf"));
};

TEST_F(TExportadorRtfTest, TextosDeCadaPaginaEmOrdemDeLeitura)
{
    QStringList esperados;
    for (const QStringList& pagina : PropostaDuasPaginas::TextosLidos())
        esperados.append(ComoUnrtfImprime(pagina.join(u'\n')));
    EXPECT_EQ(TextosLidos(), esperados.join(QStringLiteral("\n<quebra de página>\n")).toStdString());
}

TEST_F(TExportadorRtfTest, ForaDoWindows1252FicaEmUnicode)
{
    const QByteArray html = Executar(QStringLiteral("unrtf"), {QStringLiteral("--html"), arquivo_});
    EXPECT_TRUE(html.contains("Resistor 10 &Omega; \\ 5%")) << html.toStdString();
    EXPECT_TRUE(html.contains("A&ccedil;&uacute;car &amp; caf&eacute; &lt;fardo&gt; &ndash; n&ordm; 5")) << html.toStdString();
}

} // namespace
