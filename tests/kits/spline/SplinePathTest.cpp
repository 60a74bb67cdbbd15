/*
 * Checks how a path turns numbered child objects into a list of sampled points. The scene tests
 * build a road through makePath, then read counts, positions and neighbouring indices back from
 * the path. They rest on one rule: waypoint n lies at point index 10n, whatever the child order or
 * the gaps in the numbering.
 */
#include "kits/spline/SplinePath.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using SplinePaths = SceneFixture;

// Children are created in list order, so a test sets the child order by the order of its list. The
// returned reference is to a component of the new object and is usable only while the world keeps
// that object.
SplinePath& makePath(World& w, const std::vector<std::pair<std::string, Vec3>>& children, bool closed)
{
    SceneObject& road = w.createObject("Road");
    SplinePath& path = road.addComponent<SplinePath>();
    path.closed = closed;
    for (const auto& [name, position] : children)
    {
        w.createObject(name, &road).transform().setPosition(position);
    }
    return path;
}

void expectNear(const Vec3& a, const Vec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(SplinePathNames, WaypointNumbersAreReadFromTheNameAfterThePrefix)
{
    struct Case
    {
        const char* name;
        std::optional<int> number;
    };
    // Extra spaces around the digits are accepted, but the space after the prefix is required and
    // case counts. A sign, a trailing letter or a value too large for an int gives no number
    // rather than a partial one.
    const Case cases[] = {
        {"Waypoint 7", 7},   {"Waypoint 12 ", 12},  {"Waypoint  3", 3},         {"Waypoint 0", 0},
        {"Waypoint ", {}},   {"Waypoint x", {}},    {"Waypoint 4b", {}},        {"Waypoint -2", {}},
        {"waypoint 1", {}},  {"Node 1", {}},        {"Waypoint1", {}},          {"Waypoint 99999999999", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SplinePath::waypointNumber(c.name), c.number) << '"' << c.name << '"';
    }
}

TEST_F(SplinePaths, WaypointNIsPointIndexTenNOnOpenAndClosedPathsInAnyChildOrder)
{
    const std::vector<std::pair<std::string, Vec3>> wps = {
        {"Waypoint 2", {20, 0, 10}}, {"Waypoint 0", {0, 0, 0}}, {"Lamp", {99, 99, 99}},
        {"Waypoint 1", {10, 0, 0}},  {"Waypoint 3", {0, 0, 20}}};
    // Four waypoints make three stretches when open, 3 * 10 + 1 = 31 points with the end included.
    // Closing adds a fourth stretch whose end is point 0 again, so it is not stored twice: 4 * 10
    // = 40.
    for (bool closed : {false, true})
    {
        SplinePath& path = makePath(*world, wps, closed);
        ASSERT_EQ(path.waypointCount(), 4);
        EXPECT_EQ(path.pointCount(), closed ? 40 : 31);
        const std::vector<Vec3>& pts = path.points();
        expectNear(pts[0], {0, 0, 0}, "waypoint 0");
        expectNear(pts[10], {10, 0, 0}, "waypoint 1");
        expectNear(pts[20], {20, 0, 10}, "waypoint 2");
        expectNear(pts[30], {0, 0, 20}, "waypoint 3");
        for (const Vec3& p : pts)
        {
            EXPECT_NE(p, Vec3(99, 99, 99)) << "other children are not waypoints";
        }
        if (closed)
        {
            // The closing stretch runs back toward waypoint 0.
            EXPECT_LT(math::length(pts[39] - pts[0]), math::length(pts[31] - pts[0]));
            EXPECT_EQ(path.nextIndex(39, 1), 0);
        }
        else
        {
            EXPECT_EQ(path.nextIndex(30, 1), -1);
        }
        EXPECT_EQ(path.nextIndex(0, -1), closed ? 39 : -1);
    }
}

TEST_F(SplinePaths, GapsInTheNumberingKeepTheRuleAndMovedWaypointsAreResampled)
{
    SplinePath& path = makePath(*world, {{"Waypoint 1", {0, 0, 0}}, {"Waypoint 4", {30, 0, 0}}}, false);
    // The highest number sets the length, not the count of waypoints: 4 * 10 + 1 = 41. Waypoints 1
    // and 4 sit at indices 10 and 40, so index 25 is halfway between them.
    ASSERT_EQ(path.pointCount(), 41);
    expectNear(path.points()[5], {0, 0, 0}, "before the first number the path waits at it");
    expectNear(path.points()[10], {0, 0, 0}, "waypoint 1");
    expectNear(path.points()[25], {15, 0, 0}, "halfway along a three-step gap");
    expectNear(path.points()[40], {30, 0, 0}, "waypoint 4");

    // Nothing tells the path about the move or the new child below; the next read has to notice
    // both by itself.
    path.transform().find("Waypoint 4")->setPosition({30, 0, 30});
    expectNear(path.points()[40], {30, 0, 30}, "a moved waypoint is sampled again");
    world->createObject("Waypoint 5", &path.object()).transform().setPosition({40, 0, 30});
    EXPECT_EQ(path.pointCount(), 51);
}

TEST_F(SplinePaths, DuplicateNumbersAreReportedAndAnEmptyPathHasNoPoints)
{
    SplinePath& empty = makePath(*world, {{"Sign", {1, 0, 0}}}, true);
    EXPECT_EQ(empty.pointCount(), 0);
    EXPECT_EQ(empty.lastIndex(), -1);

    // The capture starts before the path exists, so the report is caught whenever the numbering is
    // first read.
    LogCapture log;
    SplinePath& dup = makePath(*world, {{"Waypoint 0", {0, 0, 0}}, {"Waypoint 1", {5, 0, 0}},
                                        {"Waypoint 1", {9, 0, 0}}}, false);
    EXPECT_EQ(dup.pointCount(), 11);
    expectNear(dup.points()[10], {5, 0, 0}, "the first of two equal numbers wins");
    EXPECT_TRUE(log.contains("two waypoints numbered 1"));
}
} // namespace
} // namespace bt::test
