/*
 * Spells an amount of reais and centavos in Portuguese words. ValorPorExtenso formats the value to
 * two decimals and splits it at the point; Inteiro cuts the whole digits into groups of three from
 * the right and names each non-zero group with Centena and the scale word of its place; the cents
 * are named by Centena alone.
 */
#include "ValorPorExtenso.h"

#include "Errors.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Indexed by the value itself, 0 to 19; index 0 is empty and never read, as Centena only looks up
// non-zero remainders.
const std::array<const char*, 20> kUnidades = {
    "", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez", "onze", "doze",
    "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove",
};
// Indexes 0 and 1 stay empty: remainders below 20 take their name from kUnidades.
const std::array<const char*, 10> kDezenas = {
    "", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa",
};
const std::array<const char*, 10> kCentenas = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos", "oitocentos",
    "novecentos",
};

// Each group of three digits above the units, in the singular and the
// plural; "mil" has no plural and takes no "um" before it.
struct Escala {
    const char* singular;
    const char* plural;
};
// The index is the group's place counted from the right, so twelve places cover whole parts of up
// to 36 digits.
const std::array<Escala, 12> kEscalas = {{
    {"", ""},
    {"mil", "mil"},
    {"milhão", "milhões"},
    {"bilhão", "bilhões"},
    {"trilhão", "trilhões"},
    {"quatrilhão", "quatrilhões"},
    {"quintilhão", "quintilhões"},
    {"sextilhão", "sextilhões"},
    {"septilhão", "septilhões"},
    {"octilhão", "octilhões"},
    {"nonilhão", "nonilhões"},
    {"decilhão", "decilhões"},
}};

// 1 to 999.
QString Centena(int valor)
{
    // Example: 342 gives "trezentos", then 42 gives "quarenta" and "dois", joined as "trezentos e
    // quarenta e dois"; 100 alone is "cem", while 101 takes "cento" from kCentenas.
    if (valor == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (valor >= 100)
        partes << QString::fromUtf8(kCentenas[valor / 100]);
    const int resto = valor % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10 != 0)
            partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

struct Grupo {
    int valor;
    std::size_t escala;
};

// The whole part, from its decimal digits; the groups joined by commas, the
// last by "e" when it is below one hundred or a round hundred, as in
// "duzentos mil e quinze" and "um milhão e duzentos mil".
QString Inteiro(const QString& digitos)
{
    std::vector<Grupo> grupos;
    const qsizetype quantidade = digitos.size();
    // Example: "1200015" gives 15 at place 0, 200 at place 1 and 1 at place 2; the leftmost group
    // may have fewer than three digits.
    for (qsizetype fim = quantidade, escala = 0; fim > 0; fim -= 3, ++escala) {
        const qsizetype inicio = std::max<qsizetype>(0, fim - 3);
        const int valor = digitos.mid(inicio, fim - inicio).toInt();
        // A zero group is dropped, so "1000200" names only "um milhão" and "duzentos", and the
        // connector rule below looks only at the groups that remain.
        if (valor != 0)
            grupos.insert(grupos.begin(), {valor, static_cast<std::size_t>(escala)});
    }
    QString texto;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const Grupo& grupo = grupos[i];
        if (i > 0) {
            const bool ultimo = i + 1 == grupos.size();
            const bool redondo = grupo.valor < 100 || grupo.valor % 100 == 0;
            texto += ultimo && redondo ? QStringLiteral(" e ") : QStringLiteral(", ");
        }
        const Escala& escala = kEscalas[grupo.escala];
        if (grupo.escala == 1 && grupo.valor == 1) {
            texto += QString::fromUtf8(escala.singular);
            continue;
        }
        texto += Centena(grupo.valor);
        if (grupo.escala > 0)
            texto += u' ' + QString::fromUtf8(grupo.valor == 1 ? escala.singular : escala.plural);
    }
    return texto;
}

} // namespace

QString ValorPorExtenso(double valor)
{
    // Example: 32651.5 becomes "32651.50", so virgula is 5, both the point's index and the number
    // of whole digits.
    const QString decimal = QString::number(valor, 'f', 2);
    const qsizetype virgula = decimal.size() - 3;
    if (!std::isfinite(valor) || valor < 0 || virgula > 3 * static_cast<qsizetype>(kEscalas.size()))
        throw Exception(QStringLiteral("Valor fora do alcance do valor por extenso: %1.").arg(decimal));

    const QString reais = decimal.left(virgula);
    const int centavos = decimal.mid(virgula + 1).toInt();
    // The whole part counts as absent only when it is exactly "0", as for 0.75, which gives
    // "setenta e cinco centavos".
    const bool temReais = reais.size() > 1 || reais != u"0";
    if (!temReais && centavos == 0)
        return QStringLiteral("zero reais");
    QStringList partes;
    if (temReais) {
        QString texto = Inteiro(reais);
        if (reais == u"1")
            texto += QStringLiteral(" real");
        // "um milhão de reais": a value that ends in millions or above
        // takes "de" before the currency.
        else if (reais.size() > 6 && reais.endsWith(QStringLiteral("000000")))
            texto += QStringLiteral(" de reais");
        else
            texto += QStringLiteral(" reais");
        partes << texto;
    }
    if (centavos > 0)
        partes << Centena(centavos).append(centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    return partes.join(QStringLiteral(" e "));
}
