/*
 * Checks that seeding Random repeats its values and that its range and sphere functions keep their
 * bounds.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace bt
{
namespace
{
TEST(Random, TheSameSeedRepeatsAndRangesKeepTheirBounds)
{
    Random::seed(42);
    const float first = Random::range(0.0f, 10.0f);
    const int firstInt = Random::range(0, 100);
    // The draws below repeat the order used after the first seeding, float then int, since they
    // share one seeded sequence.
    Random::seed(42);
    EXPECT_EQ(Random::range(0.0f, 10.0f), first);
    EXPECT_EQ(Random::range(0, 100), firstInt);

    bool sawLow = false;
    for (int i = 0; i < 2000; ++i)
    {
        const int v = Random::range(3, 6); // [3, 6)
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        // Remembers whether the lower bound itself ever came up, which the bounds checks alone
        // would not show.
        sawLow |= v == 3;
        const float f = Random::range(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 2.0f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(Random::range(0, 1), 0);
}
} // namespace
} // namespace bt
