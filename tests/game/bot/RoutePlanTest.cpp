/*
 * Plans routes over a map with a closed block loop and one open lane that leads straight on from
 * its corner at (40, 0, 0). A route is first joined to the map near the car, then advanced with
 * the car's position and a distance to plan ahead, and only then are its points read.
 */
#include "game/bot/RoutePlan.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace game
{
namespace
{
// A block's lane loop, clockwise seen from above, and a lane carrying straight on from its top edge.
RoadMap blockAndStraightOn()
{
    RoadMap map;
    map.addLane({{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {40, 0, -20}, {40, 0, -40}, {20, 0, -40}, {0, 0, -40}, {0, 0, -20}},
                true);
    map.addLane({{55, 0, 0}, {75, 0, 0}, {95, 0, 0}}, false);
    return map;
}

TEST(RoutePlan, AtABranchItTurnsWithItsLaneOrCarriesStraightOnAsItDrew)
{
    const RoadMap map = blockAndStraightOn();
    struct Case
    {
        float straightChance;
        bt::Vec3 afterTheCorner;
    };
    // Chances of 0 and 1 settle the choice whatever is drawn. From x = 5 the corner is 35 m on, so
    // planning 60 m ahead has to go past it.
    for (const Case& c : {Case{0.0f, {40, 0, -20}}, Case{1.0f, {55, 0, 0}}})
    {
        RoutePlan route(map, 7, c.straightChance);
        ASSERT_TRUE(route.join({5, 0, 0.5f}, {1, 0, 0}, 10.0f));
        route.advance({5, 0, 0.5f}, 60.0f);
        const std::vector<bt::Vec3>& points = route.points();
        const auto corner = std::find(points.begin(), points.end(), bt::Vec3(40, 0, 0));
        ASSERT_NE(corner, points.end());
        // The corner must not be the last point, or reading the one after it would be undefined.
        ASSERT_NE(corner + 1, points.end());
        EXPECT_EQ(*(corner + 1), c.afterTheCorner) << "straight on with chance " << c.straightChance;
        EXPECT_EQ(route.branchesTaken(), c.straightChance > 0.5f ? 1 : 0);
    }
}

TEST(RoutePlan, DropsWhatThePassingCarLeftBehindAndPlansAheadToTheDeadEnd)
{
    const RoadMap map = blockAndStraightOn();
    RoutePlan route(map, 7, 1.0f);
    ASSERT_TRUE(route.join({5, 0, 0}, {1, 0, 0}, 10.0f));
    route.advance({30, 0, 0}, 30.0f);
    EXPECT_EQ(route.points().front(), bt::Vec3(20, 0, 0)) << "the car is between the second and third points";
    // From x = 30 the points lie 10, 25 and 45 m ahead; 25 falls short of 30, so the plan runs on
    // to x = 75.
    EXPECT_NEAR(route.lengthAhead({30, 0, 0}), 45.0f, 1e-3f) << "planned on to the first point 30 m ahead or more";
    const bt::Vec3 ahead = route.pointAhead({30, 0, 1}, 15.0f);
    EXPECT_NEAR(ahead.x, 45.0f, 1e-3f) << "15 m on from the car's foot on the route";
    EXPECT_NEAR(route.offRoute({30, 0, 1}), 1.0f, 1e-3f);

    route.advance({60, 0, 0}, 200.0f);
    EXPECT_EQ(route.points().back(), bt::Vec3(95, 0, 0)) << "the straight-on lane ends: so does the route";
    EXPECT_NEAR(route.lengthAhead({60, 0, 0}), 35.0f, 1e-3f);
    // Asking for more than the 35 m left gives the route's last point.
    EXPECT_EQ(route.pointAhead({60, 0, 0}, 100.0f), bt::Vec3(95, 0, 0));
}
} // namespace
} // namespace game
