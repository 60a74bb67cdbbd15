// The remaining distance of an agent on a winding path: the length of the path still to walk,
// all the way round every turn, as it walks and after it is sent elsewhere.
#include "tests/engine/navigation/NavTestScene.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using NavAgentDistanceTest = NavScene;
constexpr uint32_t WALK = 1; // the walls' own area is kept off the paths

// Four walls across a 40 m square with their gaps at alternate ends: far more turns than the
// crowd keeps corners for.
std::string slalom()
{
    return navScene(
        {navGround(40, 40), navBox("W1", {-10, 1.5f, -4}, {1, 3, 32}, "NotWalkable"),
         navBox("W2", {-4, 1.5f, 4}, {1, 3, 32}, "NotWalkable"), navBox("W3", {2, 1.5f, -4}, {1, 3, 32}, "NotWalkable"),
         navBox("W4", {8, 1.5f, 4}, {1, 3, 32}, "NotWalkable"), navAgentObject("A", {-16, 0, 0}, R"("areaMask": 1)")});
}

TEST_F(NavAgentDistanceTest, RemainingDistanceIsThePathStillToWalkRoundEveryTurn)
{
    load(slalom());
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.isOnNavMesh());
    // Into the slalom, then sent elsewhere partway through it.
    const struct
    {
        Vec3 goal;
        int frames;
    } legs[] = {{{16, 0, 0}, 240}, {{16, 0, 16}, 400}};
    for (const auto& leg : legs)
    {
        ASSERT_TRUE(a.setDestination(leg.goal));
        ASSERT_TRUE(stepUntil([&] { return !a.pathPending(); }, 10));
        NavPath fresh;
        ASSERT_EQ(mesh().calculatePath(a.nextPosition(), leg.goal, WALK, fresh), PathStatus::Complete);
        ASSERT_GT(fresh.corners.size(), 6u) << "a winding path";
        int measured = 0;
        for (int f = 0; f < leg.frames && a.remainingDistance() > 2.0f; f += 10, step(10))
        {
            ASSERT_EQ(mesh().calculatePath(a.nextPosition(), leg.goal, WALK, fresh), PathStatus::Complete);
            EXPECT_NEAR(a.remainingDistance(), fresh.length(), 0.05f * fresh.length() + 0.3f)
                << "frame " << f << " towards " << leg.goal.x << ", " << leg.goal.z;
            ++measured;
        }
        EXPECT_GE(measured, 8);
    }
}
} // namespace
} // namespace bt::test
