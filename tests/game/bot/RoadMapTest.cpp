/*
 * Builds small road maps by hand and asks them two questions: which lanes carry on from a lane's
 * end, and which lane point is nearest for a given heading. A RoadPoint names a lane by the order
 * it was added and a point by its index in that lane, so the order of the addLane calls fixes the
 * expected answers.
 */
#include "game/bot/RoadMap.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
const std::vector<bt::Vec3> LANE_IN{{0, 0, 0}, {20, 0, 0}, {40, 0, 0}}; // heading +X to a crossroads

TEST(RoadMap, OnlyALaneCarryingStraightOnAheadIsABranch)
{
    struct Case
    {
        const char* lane;
        std::vector<bt::Vec3> points;
        bool branch;
    };
    const Case cases[] = {
        {"straight on, 15 m ahead", {{55, 0, 0}, {75, 0, 0}}, true},
        {"straight on, 2 m to the side 20 m ahead", {{60, 0, 2}, {80, 0, 2}}, true},
        {"the other way", {{75, 0, 3.5f}, {55, 0, 3.5f}}, false},
        {"beside, 22 degrees off the line", {{55, 0, 6}, {75, 0, 6}}, false},
        {"across", {{50, 0, 0}, {50, 0, 10}}, false},
        {"straight on, 26 m ahead", {{66, 0, 0}, {86, 0, 0}}, false},
    };
    for (const Case& c : cases)
    {
        RoadMap map;
        map.addLane(LANE_IN, false);
        map.addLane(c.points, false);
        // Lane 1 starts with point 0, so a branch is always {1, 0}; LANE_IN ends at point 2.
        const std::vector<RoadPoint> expected = c.branch ? std::vector<RoadPoint>{{1, 0}} : std::vector<RoadPoint>{};
        EXPECT_EQ(map.branches({0, 2}), expected) << c.lane;
        EXPECT_EQ(map.branchCount(), c.branch ? 1 : 0) << c.lane << ": no other point continues a lane";
    }
}

TEST(RoadMap, TheNearestPointIsTheNearestOfTheLanesHeadingTheCarsWay)
{
    RoadMap map;
    map.addLane(LANE_IN, false);
    map.addLane({{55, 0, 0}, {75, 0, 0}, {95, 0, 0}}, false);          // 1: heading +X
    map.addLane({{95, 0, 3.5f}, {75, 0, 3.5f}, {55, 0, 3.5f}}, false); // 2: heading -X
    map.addLane({{55, 0, 6}, {75, 0, 6}, {95, 0, 6}}, false);          // 3: heading +X, farther
    map.addLane({{50, 0, 0}, {50, 0, 10}, {50, 0, 20}}, false);        // 4: heading +Z
    struct Case
    {
        const char* heading;
        bt::Vec3 direction;
        float reach;
        RoadPoint expected;
    };
    // From (73, 0, 2) lane 2's middle point is 2.5 m off and lane 1's 2.8 m, so heading +X must
    // pass over the nearer one. Lane 4 starts 23.1 m away: within 30, beyond 20.
    const Case cases[] = {
        {"+X", {1, 0, 0}, 20.0f, {1, 1}},        {"-X", {-1, 0, 0}, 20.0f, {2, 1}},
        {"+Z", {0, 0, 1}, 30.0f, {4, 0}},        {"+Z, out of reach", {0, 0, 1}, 20.0f, {}},
        {"-Z, no lane", {0, 0, -1}, 100.0f, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.nearest({73, 0, 2}, c.direction, c.reach), c.expected) << c.heading;
    }
}

} // namespace
} // namespace game
