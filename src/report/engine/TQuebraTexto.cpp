#include "TQuebraTexto.h"

#include "TMetricaFonte.h"

#include <algorithm>

namespace {

// The width in thousandths of the font size, so sums stay exact.
long Limite(double largura, double pontos)
{
    return static_cast<long>(largura * 1000.0 / (pontos * TMetricaFonte::kMmPorPonto));
}

constexpr QChar kReticencias = u'\u2026';

// The lines found, and how each goes on from the one before when asked.
struct TLinhas {
    QStringList& linhas;
    std::vector<TContinuacao>* continuacoes;
    // The text the lines are views of: a line that is all of it shares it.
    const QString* inteiro = nullptr;

    void Acrescentar(QStringView linha, TContinuacao continuacao)
    {
        while (!linha.isEmpty() && linha.back() == u' ')
            linha.chop(1);
        linhas.append(linha.size() == inteiro->size() ? *inteiro : linha.toString());
        if (continuacoes)
            continuacoes->push_back(linhas.size() == 1 ? TContinuacao::Nenhuma : continuacao);
    }
};

// Greedy: a line takes words while they fit. Each character is measured
// once more at most after a break, and a line is never wider than the
// width, so the cost is linear in the text.
void QuebrarLinha(TLinhas& linhas, QStringView texto, long limite, const std::uint16_t* larguras)
{
    TContinuacao continuacao = TContinuacao::Espaco;
    qsizetype inicio = 0;
    qsizetype ultimoBranco = -1;
    long largura = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const int larguraC = larguras[c.unicode()];
        while (c != u' ' && largura + larguraC > limite && i > inicio) {
            if (ultimoBranco >= inicio) {
                linhas.Acrescentar(texto.mid(inicio, ultimoBranco - inicio), continuacao);
                inicio = ultimoBranco + 1;
                continuacao = TContinuacao::Espaco;
            } else {
                linhas.Acrescentar(texto.mid(inicio, i - inicio), continuacao);
                inicio = i;
                continuacao = TContinuacao::Junto;
            }
            ultimoBranco = -1;
            largura = 0;
            for (qsizetype j = inicio; j < i; ++j)
                largura += larguras[texto[j].unicode()];
        }
        if (c == u' ')
            ultimoBranco = i;
        largura += larguraC;
    }
    linhas.Acrescentar(texto.mid(inicio), continuacao);
}

} // namespace

namespace TQuebraTexto {

QStringList Quebrar(const QStringList& paragrafos, double largura, double pontos, bool negrito,
                    std::vector<TContinuacao>* continuacoes)
{
    const long limite = Limite(largura, pontos);
    QStringList linhas;
    TLinhas acrescentar{linhas, continuacoes};
    const std::uint16_t* larguras = TMetricaFonte::TabelaMilesimos(negrito);
    for (const QString& paragrafo : paragrafos) {
        QString semAvancos = paragrafo;
        semAvancos.remove(u'\n');
        acrescentar.inteiro = &semAvancos;
        for (QStringView resto(semAvancos);;) {
            const qsizetype retorno = resto.indexOf(u'\r');
            QuebrarLinha(acrescentar, retorno < 0 ? resto : resto.left(retorno), limite, larguras);
            if (retorno < 0)
                break;
            resto = resto.mid(retorno + 1);
        }
    }
    return linhas;
}

double PontosQueCabem(QStringView texto, double largura, double pontos, bool negrito)
{
    const std::uint16_t* larguras = TMetricaFonte::TabelaMilesimos(negrito);
    long palavra = 0;
    long maisLarga = 0;
    for (const QChar c : texto) {
        palavra = c == u' ' || c == u'\r' ? 0 : palavra + larguras[c.unicode()];
        maisLarga = std::max(maisLarga, palavra);
    }
    const long limite = Limite(largura, pontos);
    return maisLarga > limite ? pontos * static_cast<double>(limite) / static_cast<double>(maisLarga) : pontos;
}

// One pass: the last place where the start and "…" still fit is kept
// until the text turns out too wide.
QString Cortar(const QString& texto, double largura, double pontos, bool negrito)
{
    const long limite = Limite(largura, pontos);
    const std::uint16_t* larguras = TMetricaFonte::TabelaMilesimos(negrito);
    const long limiteDoInicio = limite - larguras[kReticencias.unicode()];
    long usada = 0;
    qsizetype corte = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // Never between the two halves of a character.
        if (usada <= limiteDoInicio && !texto[i].isLowSurrogate())
            corte = i;
        usada += larguras[texto[i].unicode()];
        if (usada > limite) {
            QStringView inicio = QStringView(texto).left(corte);
            while (!inicio.isEmpty() && inicio.back() == u' ')
                inicio.chop(1);
            return inicio.toString() + kReticencias;
        }
    }
    return texto;
}

} // namespace TQuebraTexto
