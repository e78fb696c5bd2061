/*
 * Checks ValorPorExtenso, which spells an amount out in Portuguese words as reais and centavos,
 * against expected texts ranging from zero to sextillions. It also checks that inputs no amount
 * can take are refused with an Exception.
 */
#include "Errors.h"
#include "ValorPorExtenso.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ValorPorExtensoTest, SpellsAmountsAsANoticeAsksForThem)
{
    // The expected texts pin down the joining rules. 1100 reads "mil e cem" but 1101 reads "mil,
    // cento e um". A round million takes "de reais", as 3000000.05 shows, while 1000001 takes
    // plain "reais".
    const struct {
        double valor;
        const char* extenso;
    } casos[] = {
        {0, "zero reais"},
        {0.01, "um centavo"},
        {0.5, "cinquenta centavos"},
        {1, "um real"},
        {1.01, "um real e um centavo"},
        {2, "dois reais"},
        {14, "quatorze reais"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {115.3, "cento e quinze reais e trinta centavos"},
        {999.99, "novecentos e noventa e nove reais e noventa e nove centavos"},
        {1000, "mil reais"},
        {1001, "mil e um reais"},
        {1100, "mil e cem reais"},
        {1101, "mil, cento e um reais"},
        {2000, "dois mil reais"},
        {32651, "trinta e dois mil, seiscentos e cinquenta e um reais"},
        {200015.9, "duzentos mil e quinze reais e noventa centavos"},
        {100000, "cem mil reais"},
        {1000000, "um milhão de reais"},
        {1000001, "um milhão e um reais"},
        {1200000, "um milhão e duzentos mil reais"},
        {2500000, "dois milhões e quinhentos mil reais"},
        {3000000.05, "três milhões de reais e cinco centavos"},
        {1234567.89, "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove "
                     "centavos"},
        {1001000000, "um bilhão e um milhão de reais"},
        {1000000000000, "um trilhão de reais"},
        // The largest price or total a single item can have, and far beyond
        // what any bid file's items add up to.
        {9999999999999.99, "nove trilhões, novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, "
                           "novecentos e noventa e nove mil, novecentos e noventa e nove reais e noventa e nove "
                           "centavos"},
        {1e21, "um sextilhão de reais"},
        {1e22, "dez sextilhões de reais"},
    };
    // Streaming the value names the failing case in the test output.
    for (const auto& caso : casos)
        EXPECT_EQ(ValorPorExtenso(caso.valor).toStdString(), caso.extenso) << caso.valor;
}

TEST(ValorPorExtensoTest, RefusesWhatNoAmountCanBe)
{
    // 1e36 is refused even though 1e22 is still spelled out. Negative, infinite and NaN values are
    // refused too.
    for (const double valor : {-1.0, 1e36, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(ValorPorExtenso(valor), Exception) << valor;
}
