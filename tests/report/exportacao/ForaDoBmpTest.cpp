/*
 * Checks that the RTF and TXT exporters treat a character outside the BMP as one character,
 * although it takes two UTF-16 units. Each test builds a page of text items, exports it with a
 * default TFolha, and reads back the bytes that were written. RTF must escape each half once,
 * including in a very long text. TXT must give the character one column.
 */
#include "ExportacaoTestSupport.h"
#include "TExportadorRtf.h"
#include "TExportadorTxt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A character outside the BMP (an emoji in a brand) is two UTF-16 units
// but one character of the file.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// A text item on row y = 10 with a height of 4, placed by x and width and left-aligned unless told
// otherwise.
TItemPagina Texto(const QString& texto, float x, float largura, TAlinhamento alinhamento = TAlinhamento::Esquerda)
{
    TItemPagina item;
    item.texto = texto;
    item.x = x;
    item.y = 10;
    item.largura = largura;
    item.altura = 4;
    item.alinhamento = alinhamento;
    return item;
}

// exportar is an instantiation of Exportar, called with the file, a sheet and the pages.
QByteArray Exportado(const QString& arquivo, const TPagina& pagina, auto exportar)
{
    exportar(arquivo, TFolha(), std::vector<TPagina>{pagina});
    QFile entrada(arquivo);
    EXPECT_TRUE(entrada.open(QIODevice::ReadOnly));
    return entrada.readAll();
}

TEST(ForaDoBmp, RtfWritesEachHalfOfTheCharacterAsAnEscapeAndReadsNothingBeyondTheText)
{
    QTemporaryDir pasta;
    TPagina pagina;
    // ASCII, then the emoji, then accented letters, which RTF writes as \' hex escapes, so the
    // escape pair must fall between them with nothing lost.
    pagina.itens.push_back(Texto(QStringLiteral("A") + kEmoji + QStringLiteral("éção"), 10, 100));
    QString muitos;
    for (int i = 0; i < 2000; ++i)
        muitos += kEmoji;
    // A second item, on row 20, of 2000 emojis: with the one above, the pair must appear exactly
    // 2001 times, never split, doubled or followed by stray units.
    pagina.itens.push_back(Texto(muitos, 10, 250));
    pagina.itens.back().y = 20;
    const QByteArray rtf = Exportado(pasta.filePath(QStringLiteral("a.rtf")), pagina, Exportar<TExportadorRtf>);
    EXPECT_TRUE(rtf.contains("A\\u-10179?\\u-8704?\\'e9\\'e7\\'e3o")) << rtf.toStdString();
    EXPECT_EQ(rtf.count("\\u-10179?\\u-8704?"), 2001);
}

TEST(ForaDoBmp, TxtCountsColumnsInCharactersOfTheFile)
{
    QTemporaryDir pasta;
    TPagina pagina;
    // Two emojis in a width of 3: TXT writes each as one '?' in one column.
    pagina.itens.push_back(Texto(kEmoji + kEmoji, 0, 3));
    // Right-aligned, ending at column 10.
    pagina.itens.push_back(Texto(QStringLiteral("Z") + kEmoji, 0, 15, TAlinhamento::Direita));
    const QByteArray txt = Exportado(pasta.filePath(QStringLiteral("a.txt")), pagina, Exportar<TExportadorTxt>);
    EXPECT_EQ(txt, QByteArray("??      Z?\r\n"));
}

} // namespace
