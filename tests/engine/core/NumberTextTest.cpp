/*
 * Checks that float parsing accepts a text only as a whole, and that printed floats are short and
 * read back to the same value.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bt
{
TEST(NumberTextTest, ReadsWholeNumbersAndRefusesAnythingElse)
{
    struct Case
    {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {{"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"3e2", true, 300.0f}, {"7", true, 7.0f},
                          {"", false, 0},      {" 1", false, 0},        {"1 ", false, 0},      {"1.5x", false, 0},
                          {"+1", false, 0},    {"0x10", false, 0},      {"1e999", false, 0},   {"abc", false, 0}};
    for (const Case& c : cases)
    {
        // A marker value, to show that a refused text leaves the output untouched: "1.5x" must not
        // leave 1.5 behind.
        float out = -42.0f;
        EXPECT_EQ(parseFloatText(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : -42.0f) << c.text;
    }
}

TEST(NumberTextTest, PrintsTheShortestTextThatReadsBackExactly)
{
    EXPECT_EQ(shortestFloatText(0.1f), "0.1");
    EXPECT_EQ(shortestFloatText(100.0f), "100");
    EXPECT_EQ(shortestFloatText(-2.5f), "-2.5");
    EXPECT_EQ(shortestFloatText(1e20f), "1e+20");
    // The round trip must be exact even where it is hardest, such as 1/3, which has no finite
    // decimal form, and both ends of the positive range.
    for (const float v : {0.3f, 1.0f / 3.0f, 123456.78f, 1e-7f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()})
    {
        float back = 0.0f;
        ASSERT_TRUE(parseFloatText(shortestFloatText(v), back)) << v;
        EXPECT_EQ(back, v);
    }
}
} // namespace bt
