/*
 * Asks the mesh directly, without agents, for areas, nearest points and paths in small scenes
 * whose right answers can be worked out by hand. Loading a scene only registers its inputs; the
 * first query or look at the mesh finds them baked, and after inputs come or go the next query
 * sees the change without a step in between. Failure has a fixed form that several tests rely on:
 * a nearest-point search hands back the query point, and an invalid path has no corners. The
 * expected numbers allow for the agent radius of 0.5 m, which the mesh keeps from edges, and for
 * the size of the bake's cells.
 */
#include "tests/engine/navigation/NavTestScene.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using NavMeshQuery = NavScene;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// A wall across the middle of a 30 m square: from z = -5 to z = 5 the path must go round an end.
std::string wallScene()
{
    // The wall spans x from -10 to 10 on ground that ends at 15, which leaves a gap of 5 m at
    // either end.
    return navScene({navGround(30, 30), navBox("Wall", {0, 1.5f, 0}, {20, 3, 1}, "NotWalkable")});
}

TEST_F(NavMeshQuery, AreasAreFoundByTheirExactNameWithWalkableFirst)
{
    // Upper and lower case count, and an unknown or empty name gives -1 rather than some default
    // area.
    const struct
    {
        const char* name;
        int area;
    } cases[] = {{"Walkable", 0}, {"NotWalkable", 1}, {"Road", 2}, {"walkable", -1}, {"", -1}, {"Water", -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(mesh().areaFromName(c.name), c.area) << c.name;
    }
    // An area's mask is the bit at its number, so area 0 gives 1.
    EXPECT_EQ(NavAreas::mask(mesh().areaFromName("Walkable")), 1u);
    const int water = mesh().defineArea("Water", 3.0f);
    EXPECT_EQ(mesh().areaFromName("Water"), water);
    EXPECT_FLOAT_EQ(mesh().areaCost(water), 3.0f);
    EXPECT_EQ(mesh().defineArea("Lava", 0.0f), -1) << "a cost must be positive";
}

TEST_F(NavMeshQuery, SamplePositionFindsTheNearestPointWithinItsRadiusOrReturnsTheQueryPoint)
{
    load(navScene({navGround(20, 20)}));
    const uint32_t walk = NavAreas::mask(NavAreas::WALKABLE);
    const uint32_t road = NavAreas::mask(NavAreas::ROAD);
    const struct
    {
        Vec3 p;
        float radius;
        uint32_t mask;
        bool found;
    } cases[] = {
        {{2, 1, 3}, 2.0f, walk, true},           // above the ground
        {{2, 5, 3}, 1.0f, walk, false},          // too high for the radius
        {{30, 0, 0}, 2.0f, walk, false},         // beside the ground
        {{12, 0, 0}, 4.0f, NavAreas::ALL, true}, // near enough to the edge
        {{2, 1, 3}, 2.0f, road, false},          // no road in this scene
        {{2, 1, 3}, 0.0f, walk, false},          // an empty radius
    };
    for (const auto& c : cases)
    {
        // Starts far from every query point, so the check for a failed search shows that out
        // really was written.
        Vec3 out(-99.0f);
        EXPECT_EQ(mesh().samplePosition(c.p, out, c.radius, c.mask), c.found) << c.p.x << "," << c.p.y;
        if (c.found)
        {
            EXPECT_LE(glm::length(out - c.p), c.radius);
            EXPECT_NEAR(out.y, 0.0f, 0.35f) << "on the ground";
            EXPECT_LE(std::abs(out.x), 10.0f);
        }
        else
        {
            EXPECT_EQ(out, c.p) << "a failed search hands back the query point";
        }
    }
    Vec3 out(0.0f);
    EXPECT_TRUE(mesh().samplePosition({12, 0, 0}, out, 4.0f, walk));
    // The ground ends at x = 10 and the mesh at about 9.5, so the search from 12 needs some 2.5 m
    // of its 4 m radius.
    EXPECT_NEAR(out.x, 10.0f - 0.5f, 0.35f) << "the mesh keeps the agent radius from the ground's edge";
}

TEST_F(NavMeshQuery, PathGoesRoundAnObstacleWithoutCrossingIt)
{
    load(wallScene());
    NavPath path;
    ASSERT_EQ(mesh().calculatePath({0, 0, -5}, {0, 0, 5}, NavAreas::ALL, path), PathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.1f);
    // From (0, -5) to the wall's end at (10, 0) and back to (0, 5) is twice the root of 125, about
    // 22.4 m. The agent's radius pushes the real path further out.
    EXPECT_GT(path.length(), 2.0f * std::sqrt(10.0f * 10.0f + 5.0f * 5.0f));
    for (size_t i = 1; i < path.corners.size(); ++i)
    {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        if ((a.z < -0.5f && b.z > 0.5f) || (a.z > 0.5f && b.z < -0.5f))
        {
            // Interpolates the x at which the segment passes z = 0. A segment from (0, -5) to (12,
            // 5) would pass at 0 + 12 * 5 / 10 = 6, inside the wall, and fail.
            const float x = a.x + (b.x - a.x) * (0.0f - a.z) / (b.z - a.z);
            EXPECT_GT(std::abs(x), 10.0f) << "segment " << i << " crosses the wall";
        }
    }

    NavPath capped;
    // The limit cuts the list of corners, not the search: the status is still complete although
    // the second corner is not the goal.
    ASSERT_EQ(mesh().calculatePath({0, 0, -5}, {0, 0, 5}, NavAreas::ALL, capped, 2), PathStatus::Complete);
    ASSERT_EQ(capped.corners.size(), 2u) << "corners are cut to the caller's maximum";
    EXPECT_EQ(capped.corners[1], path.corners[1]);
}

// Two walkable pads joined only by a road strip.
std::string padsAndRoad()
{
    return navScene({navBox("West", {-6, -0.5f, 0}, {8, 1, 10}), navBox("Road", {0, -0.5f, 0}, {4, 1, 10}, "Road"),
                     navBox("East", {6, -0.5f, 0}, {8, 1, 10})});
}

TEST_F(NavMeshQuery, AreaMasksDecideWherePathsAndNearestPointsMayGo)
{
    load(padsAndRoad());
    const uint32_t walk = NavAreas::mask(NavAreas::WALKABLE);
    const uint32_t road = NavAreas::mask(NavAreas::ROAD);
    // Both end points lie on walkable pads. Without the road bit the search starts but cannot
    // cross, which is partial; with the road bit alone there is no ground to start from, which is
    // invalid.
    const struct
    {
        uint32_t mask;
        PathStatus status;
    } cases[] = {{NavAreas::ALL, PathStatus::Complete},
                 {walk | road, PathStatus::Complete},
                 {walk, PathStatus::Partial},
                 {road, PathStatus::Invalid}};
    for (const auto& c : cases)
    {
        NavPath path;
        EXPECT_EQ(mesh().calculatePath({-6, 0, 0}, {6, 0, 0}, c.mask, path), c.status) << c.mask;
        if (c.status == PathStatus::Partial)
        {
            EXPECT_LT(path.corners.back().x, -1.5f) << "a partial path ends before the road";
        }
        EXPECT_EQ(path.corners.empty(), c.status == PathStatus::Invalid);
    }
    Vec3 out(0.0f);
    EXPECT_FALSE(mesh().samplePosition({0, 0, 0}, out, 1.0f, walk)) << "the road's middle is 2 m from walkable ground";
    EXPECT_TRUE(mesh().samplePosition({0, 0, 0}, out, 1.0f, road));
}

TEST_F(NavMeshQuery, AreaCostsSteerPathsAroundExpensiveGround)
{
    // A road strip across the middle of a square, with walkable ground round both of its ends.
    load(navScene({navGround(30, 30), navBox("Road", {0, -0.45f, 0}, {4, 1, 20}, "Road")}));
    // Returns the largest distance from the line z = 0 among the corners. The direct way stays
    // near 0, while going round an end of the road, which stops at z = 10, has to come close to
    // 10.
    auto widestDetour = [&]
    {
        NavPath path;
        EXPECT_EQ(mesh().calculatePath({-6, 0, 0}, {6, 0, 0}, NavAreas::ALL, path), PathStatus::Complete);
        float z = 0.0f;
        for (const Vec3& c : path.corners)
        {
            z = std::max(z, std::abs(c.z));
        }
        return z;
    };
    EXPECT_LT(widestDetour(), 1.0f) << "at cost 1 the road is the short way";
    // Crossing now costs 8 m of ground plus 4 m at 10, so 48, against about 26 for walking round.
    // At cost 1 the direct 12 was cheaper.
    ASSERT_TRUE(mesh().setAreaCost(NavAreas::ROAD, 10.0f));
    EXPECT_GT(widestDetour(), 9.0f) << "an expensive road is walked round";
}

TEST_F(NavMeshQuery, AnInputCanTakeItsShapeFromTheObjectsSolidColliders)
{
    // The solid box reaches 3 m from the middle and the trigger 15 m, so a point at x = 8 lies
    // over the trigger alone.
    load(R"({"objects": [{"name": "Pad", "components": [
        {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [6, 1, 6]},
        {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [30, 1, 30], "isTrigger": true},
        {"type": "NavigationInput", "shape": "Colliders"}]}]})");
    Vec3 out(0.0f);
    EXPECT_TRUE(mesh().samplePosition({2, 0, 0}, out, 0.3f, NavAreas::ALL));
    EXPECT_FALSE(mesh().samplePosition({8, 0, 0}, out, 0.5f, NavAreas::ALL)) << "a trigger is not ground";
}

TEST_F(NavMeshQuery, ASceneWithoutWalkableGroundFailsEveryQueryCleanly)
{
    // One scene has nothing in it and the other just a blocker: having inputs is not enough for a
    // mesh if none of them is walkable.
    const std::string scenes[] = {navScene({}), navScene({navBox("Block", {0, 1, 0}, {4, 2, 4}, "NotWalkable")})};
    for (const std::string& scene : scenes)
    {
        world = std::make_unique<World>();
        LogCapture log;
        load(scene);
        EXPECT_FALSE(mesh().ready());
        Vec3 out(0.0f);
        EXPECT_FALSE(mesh().samplePosition({1, 0, 1}, out, 50.0f, NavAreas::ALL));
        EXPECT_EQ(out, Vec3(1, 0, 1));
        NavPath path;
        // A corner left from earlier use, to show that a failed query empties the caller's path.
        path.corners.push_back({9, 9, 9});
        EXPECT_EQ(mesh().calculatePath({0, 0, 0}, {1, 0, 1}, NavAreas::ALL, path), PathStatus::Invalid);
        EXPECT_TRUE(path.corners.empty());
        EXPECT_TRUE(mesh().vertices().empty());
        EXPECT_EQ(mesh().tileCount(), 0);
    }
}

TEST_F(NavMeshQuery, NonFiniteInputIsRefusedWithAFailedResult)
{
    load(navScene({navGround(20, 20)}));
    const Vec3 bad[] = {{NaN, 0, 0}, {0, INF, 0}, {0, 0, -INF}};
    for (const Vec3& p : bad)
    {
        Vec3 out(0.0f);
        EXPECT_FALSE(mesh().samplePosition(p, out, 5.0f, NavAreas::ALL));
        NavPath path;
        // Each bad point is tried as the start and then as the goal, since the two are separate
        // arguments and both need the check.
        EXPECT_EQ(mesh().calculatePath(p, {1, 0, 1}, NavAreas::ALL, path), PathStatus::Invalid);
        EXPECT_EQ(mesh().calculatePath({1, 0, 1}, p, NavAreas::ALL, path), PathStatus::Invalid);
    }
    Vec3 out(0.0f);
    // The point is valid here, so it is the radius that must be refused.
    EXPECT_FALSE(mesh().samplePosition({1, 0, 1}, out, NaN, NavAreas::ALL));
    EXPECT_FALSE(mesh().samplePosition({1, 0, 1}, out, -1.0f, NavAreas::ALL));
}

TEST_F(NavMeshQuery, ALargeGroundIsBakedInTilesThatPathsCrossSeamlessly)
{
    load(navScene({navGround(60, 60), R"({"name": "Nav", "components": [{"type": "NavMeshSurface",
        "settings": {"tileSize": 32}}]})"}));
    ASSERT_TRUE(mesh().ready());
    // 60 m is 6.25 tiles a side, so there must be at least 6 by 6.
    EXPECT_GE(mesh().tileCount(), 36) << "60 m at 9.6 m a tile";
    NavPath path;
    ASSERT_EQ(mesh().calculatePath({-28, 0, -21}, {28, 0, 17}, NavAreas::ALL, path), PathStatus::Complete);
    // Detour's corridor may bend at a tile corner on open ground, but only by a hair.
    EXPECT_LT(path.length(), 1.01f * glm::length(Vec2(56, 38))) << "open ground: straight across the tile seams";

    // The two corners start the wrong way round, so the first vertex replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& v : mesh().vertices())
    {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The ground ends at 30 m and the agent radius takes off 0.5.
    EXPECT_NEAR(lo.x, -29.5f, 0.4f);
    EXPECT_NEAR(hi.z, 29.5f, 0.4f);
}

TEST_F(NavMeshQuery, InputsAddedAfterTheBakeAreBakedAgainBeforeTheNextQuery)
{
    load(navScene({navGround(30, 30)}));
    NavPath path;
    ASSERT_EQ(mesh().calculatePath({0, 0, -5}, {0, 0, 5}, NavAreas::ALL, path), PathStatus::Complete);
    EXPECT_EQ(path.corners.size(), 2u);
    // Loads a second scene into the same world, next to the ground that is already baked. No step
    // follows, so the query itself has to notice the new input.
    LoadReport r =
        SceneLoader::loadSceneText(*world, navScene({navBox("Wall", {0, 1.5f, 0}, {20, 3, 1}, "NotWalkable")}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(mesh().calculatePath({0, 0, -5}, {0, 0, 5}, NavAreas::ALL, path), PathStatus::Complete);
    EXPECT_GE(path.corners.size(), 3u) << "the new wall is walked round";
    // The object is removed at once rather than at the end of a frame, because no frame runs
    // before the next query.
    world->destroyNow(*r.roots.front());
    ASSERT_EQ(mesh().calculatePath({0, 0, -5}, {0, 0, 5}, NavAreas::ALL, path), PathStatus::Complete);
    EXPECT_EQ(path.corners.size(), 2u) << "and forgotten once it is gone";
}
} // namespace
} // namespace bt::test
