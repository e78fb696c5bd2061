#include "TQuebraTexto.h"

#include "TMetricaFonte.h"

namespace {

// The width in thousandths of the font size, so sums stay exact.
long Limite(double largura, double pontos)
{
    return static_cast<long>(largura * 1000.0 / (pontos * TMetricaFonte::kMmPorPonto));
}

void AcrescentarLinha(QStringList& linhas, QStringView linha)
{
    while (!linha.isEmpty() && linha.back() == u' ')
        linha.chop(1);
    linhas.append(linha.toString());
}

// Greedy: a line takes words while they fit. Each character is measured
// once more at most after a break, and a line is never wider than the
// width, so the cost is linear in the text.
void QuebrarLinha(QStringList& linhas, QStringView texto, long limite, bool negrito)
{
    qsizetype inicio = 0;
    qsizetype ultimoBranco = -1;
    long largura = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const int larguraC = TMetricaFonte::LarguraMilesimos(c, negrito);
        while (c != u' ' && largura + larguraC > limite && i > inicio) {
            if (ultimoBranco >= inicio) {
                AcrescentarLinha(linhas, texto.mid(inicio, ultimoBranco - inicio));
                inicio = ultimoBranco + 1;
            } else {
                AcrescentarLinha(linhas, texto.mid(inicio, i - inicio));
                inicio = i;
            }
            ultimoBranco = -1;
            largura = 0;
            for (qsizetype j = inicio; j < i; ++j)
                largura += TMetricaFonte::LarguraMilesimos(texto[j], negrito);
        }
        if (c == u' ')
            ultimoBranco = i;
        largura += larguraC;
    }
    AcrescentarLinha(linhas, texto.mid(inicio));
}

} // namespace

namespace TQuebraTexto {

QStringList Quebrar(const QStringList& paragrafos, double largura, double pontos, bool negrito)
{
    const long limite = Limite(largura, pontos);
    QStringList linhas;
    for (const QString& paragrafo : paragrafos) {
        QString semAvancos = paragrafo;
        semAvancos.remove(u'\n');
        for (const QStringView linha : QStringView(semAvancos).split(u'\r'))
            QuebrarLinha(linhas, linha, limite, negrito);
    }
    return linhas;
}

QString Cortar(const QString& texto, double largura, double pontos, bool negrito)
{
    const long limite = Limite(largura, pontos);
    long usada = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        usada += TMetricaFonte::LarguraMilesimos(texto[i], negrito);
        if (usada > limite)
            return texto.left(i);
    }
    return texto;
}

} // namespace TQuebraTexto
