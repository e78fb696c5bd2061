#include "RoundTo.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RoundToTest, RoundsTheDecimalTextHalfAwayFromZero)
{
    struct Case {
        double value;
        int places;
        double expected;   // compared exactly
    };
    const std::vector<Case> cases = {
        {2.344, 2, 2.34},
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {-2.344, 2, -2.34},
        {2.3, 2, 2.3},
        {7, 2, 7},
        {-7, 2, -7},
        {1.005, 2, 1.01},
        {1.23456, 4, 1.2346},
        {1.23454, 4, 1.2345},
        {0.0001, 4, 0.0001},
        {0.1 + 0.2, 4, 0.3},
        {12.5, 0, 13},
        {12.4, 0, 12},
        // The carry reaches the integer part.
        {0.99999, 4, 1},
        {9.995, 2, 10},
        {-9.995, 2, -10},
        {1999.9999, 3, 2000},
        // Below 0,0001 everything counts as nothing, even half-up cases.
        {0.00005, 4, 0},
        {-0.00005, 4, 0},
        {0.00009999, 2, 0},
        {0.00001, 6, 0},
        // Already within the places asked for: unchanged.
        {22.5, 4, 22.5},
        {-0.85, 4, -0.85},
        {1000 * 1.2346, 2, 1234.6},
        // Fewer fraction digits than places: the 15-digit value itself.
        {1234567.891, 4, 1234567.891},
        {1.0 / 3.0, 20, 0.333333333333333},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Round_To(c.value, c.places), c.expected) << c.value << " at " << c.places;
}

TEST(RoundToTest, AmountsAreRoundedFactorsRoundedAgain)
{
    const double quantidade = Round_To(1000, 4);
    const double preco = Round_To(1.23456, 4);
    EXPECT_EQ(Round_To(quantidade * preco, 2), 1234.6);
    EXPECT_EQ(Round_To(Round_To(3, 4) * Round_To(0.335, 4), 2), 1.01);
}

TEST(RoundToTest, ACarryBeyondThe32BitRangeRaisesTheConversionError)
{
    // 2147483648 + 0.9999 rounded at 2 places carries into an integer part
    // that no longer fits in 32 bits.
    try {
        Round_To(2147483648.9999, 2);
        FAIL() << "expected a conversion error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'2147483648' is not a valid integer value");
    }
    EXPECT_EQ(Round_To(2147483646.999, 2), 2147483647.0);
}
