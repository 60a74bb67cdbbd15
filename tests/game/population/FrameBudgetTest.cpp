#include "game/population/FrameBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace game::test
{
namespace
{
struct Taken
{
    float at;
    FrameBudget::Step step;
};

// Feeds `frames` (cycled) for `seconds` and lists the steps taken with the time of each.
std::vector<Taken> run(FrameBudget& budget, const std::vector<float>& frames, float seconds, float& clock)
{
    std::vector<Taken> taken;
    for (size_t i = 0; clock < seconds; ++i)
    {
        const float frame = frames[i % frames.size()];
        clock += frame;
        if (const FrameBudget::Step s = budget.frame(frame); s != FrameBudget::Step::Hold)
        {
            taken.push_back({clock, s});
        }
    }
    return taken;
}

// Quick 10 ms frames with one of 100 ms every 2 s (a level streaming in, a save).
std::vector<float> hitches()
{
    std::vector<float> frames(190, 0.010f);
    frames.push_back(0.1f);
    return frames;
}

TEST(FrameBudget, StepsOnlyAfterFramesStayOverOrUnderForTheirWhile)
{
    using Step = FrameBudget::Step;
    struct Case
    {
        const char* what;
        std::vector<float> frames;
        float seconds;
        std::vector<Step> steps;
        float firstAfter; // the first step comes no sooner
    };
    const Case cases[] = {
        {"steadily over", {0.025f}, 4.0f, {Step::Down}, 3.0f},
        {"vsync halving the rate: 16 and 33 ms in turn", {0.0165f, 0.033f}, 4.0f, {Step::Down}, 3.0f},
        {"over, then a settling pause before the next step", {0.025f}, 8.5f, {Step::Down, Step::Down}, 3.0f},
        {"well under", {0.008f}, 7.0f, {Step::Up}, 6.0f},
        {"near the budget, under it", {0.014f}, 60.0f, {}, 0.0f},
        {"at 60 Hz exactly", {1.0f / 60.0f}, 60.0f, {}, 0.0f},
        {"a hitch of 100 ms every 2 s", hitches(), 60.0f, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        FrameBudget budget;
        float clock = 0.0f;
        const std::vector<Taken> taken = run(budget, c.frames, c.seconds, clock);
        ASSERT_EQ(taken.size(), c.steps.size()) << c.what;
        for (size_t i = 0; i < taken.size(); ++i)
        {
            EXPECT_EQ(taken[i].step, c.steps[i]) << c.what;
        }
        if (!taken.empty())
        {
            EXPECT_GE(taken[0].at, c.firstAfter) << c.what;
            EXPECT_LE(taken[0].at, c.firstAfter + 1.0f) << c.what;
        }
    }
}

TEST(FrameBudget, ABreakInTheRunStartsItAgainAndNonsenseFramesCountForNothing)
{
    FrameBudget budget;
    float clock = 0.0f;
    // Over for 2 s, 1 s between the lines, over for 2 s: never 3 s over in a row.
    EXPECT_TRUE(run(budget, {0.025f}, 2.0f, clock).empty());
    EXPECT_TRUE(run(budget, {0.014f}, 3.0f, clock).empty());
    EXPECT_TRUE(run(budget, {0.025f}, 5.0f, clock).empty());
    for (float nonsense : {std::nanf(""), -1.0f})
    {
        EXPECT_EQ(budget.frame(nonsense), FrameBudget::Step::Hold);
    }
    EXPECT_FALSE(run(budget, {0.025f}, 12.0f, clock).empty()) << "the nonsense broke nothing";
}
} // namespace
} // namespace game::test
