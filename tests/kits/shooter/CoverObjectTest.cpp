/*
 * Pins down the geometry of cover walls in world space and the list of covers in use. A cover's
 * forward points at the threat, and the character hides on the opposite side, so the corners and
 * closest points lie on the back face. The tests query right after loading or changing an object,
 * without running a frame, so the answers have to follow the current state.
 */
#include "kits/shooter/CoverObject.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using Cover = SceneFixture;

// Every check carries the caller's label, because a failure is reported at these lines and would
// not show which query went wrong.
void expectNear(const Vec3& actual, const Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A wall 4 wide, 1 high and 0.5 deep, standing on the ground at the origin, facing +Z: its face
// (where a character leans) is the plane z = -0.25.
const char* WALL = R"({"objects": [{"name": "Wall", "components": [
    {"type": "CoverObject", "center": [0, 0.5, 0], "size": [4, 1, 0.5]}]}]})";

TEST_F(Cover, DirectionsHeightsAndCornersOfAnUprightWall)
{
    load(WALL);
    const CoverObject& c = component<CoverObject>("/Wall");
    expectNear(c.forward(), {0, 0, 1}, "forward");
    expectNear(c.right(), {1, 0, 0}, "right");
    expectNear(c.left(), {-1, 0, 0}, "left");
    EXPECT_FLOAT_EQ(c.top(), 1.0f);
    EXPECT_FLOAT_EQ(c.bottom(), 0.0f);
    EXPECT_FLOAT_EQ(c.yaw(), 0.0f);
    // The first argument is a world height that is passed straight through. The rest follows from
    // the size: x = -4 / 2 = -2 and z = -0.5 / 2 = -0.25.
    expectNear(c.leftCorner(1.7f), {-2, 1.7f, -0.25f}, "left corner at a height");
    expectNear(c.rightCorner(0.0f, 0.25f), {2.25f, 0, -0.25f}, "right corner moved outward");
    expectNear(c.leftCorner(0.0f, -0.5f), {-1.5f, 0, -0.25f}, "a negative offset moves inward");
}

TEST_F(Cover, ATurnedAndScaledWallKeepsItsQueriesInWorldSpace)
{
    // The scale applies before the turn. The height is 1 * 3 around y = 2 + 0.5 * 3 = 3.5, giving
    // 2 to 5, and the half width is 2 * 2 / 2 = 2. The turn sends local -Z to world -X, so the
    // face is at x = 10 - 0.25 = 9.75, and the right end is at z = -2.
    load(R"({"objects": [{"name": "Wall", "position": [10, 2, 0], "rotation": [0, 90, 0], "scale": [2, 3, 1],
        "components": [{"type": "CoverObject", "center": [0, 0.5, 0], "size": [2, 1, 0.5]}]}]})");
    const CoverObject& c = component<CoverObject>("/Wall");
    expectNear(c.forward(), {1, 0, 0}, "forward after a right turn");
    expectNear(c.right(), {0, 0, -1}, "right after a right turn");
    EXPECT_FLOAT_EQ(c.yaw(), 90.0f);
    EXPECT_FLOAT_EQ(c.bottom(), 2.0f);
    EXPECT_FLOAT_EQ(c.top(), 5.0f);
    EXPECT_FLOAT_EQ(c.halfWidth(), 2.0f);
    expectNear(c.rightCorner(0.0f), {9.75f, 0, -2}, "right end of the face");

    object("/Wall").transform().setEulerAngles({0, -90, 0});
    EXPECT_NEAR(c.yaw(), 270.0f, 1e-3f) << "yaw reads in [0, 360)";
}

TEST_F(Cover, ClosestCornerAndClosestPointOnTheFace)
{
    load(WALL);
    const CoverObject& c = component<CoverObject>("/Wall");
    struct Case
    {
        Vec3 point;
        int corner;
    } cases[] = {{{-1, 0, -3}, CoverObject::LEFT}, {{1, 5, -3}, CoverObject::RIGHT}, {{0, 0, -3}, CoverObject::RIGHT}};
    for (const Case& k : cases)
    {
        EXPECT_EQ(c.closestCorner(k.point), k.corner) << k.point.x << " (a tie goes right)";
    }
    // x is clamped from 5 to the half width of 2, z is moved onto the face, and y is kept.
    expectNear(c.closestPointOnFace({5, 0.3f, -2}), {2, 0.3f, -0.25f}, "beyond the right end");
    expectNear(c.closestPointOnFace({-0.5f, 1, -4}), {-0.5f, 1, -0.25f}, "straight behind the wall");
}

TEST_F(Cover, InFrontTestIsStricterForANewCoverThanForAHeldOne)
{
    load(WALL);
    const CoverObject& c = component<CoverObject>("/Wall");
    // The test compares directions from the nearest point of the face. For (2.3, -1) in x and z
    // that point is (2, -0.25), so the offset is 0.3 sideways and 0.75 back, and the cosine is
    // 0.75 / 0.81 = 0.93. At x = 3 it is 0.75 / 1.25 = 0.6, too low even for a held cover. A point
    // touching the face has no offset to take a direction from, and must still count as in front.
    struct Case
    {
        Vec3 point;
        bool asNew;
        bool asHeld;
        const char* what;
    } cases[] = {
        {{0, 0, -1}, true, true, "straight behind the face"},
        {{1.9f, 0, -1}, true, true, "behind the face near its end"},
        {{2.3f, 0, -1}, false, true, "a little past the end (cosine 0.93)"},
        {{3, 0, -1}, false, false, "well past the end"},
        {{0, 0, 1}, false, false, "on the threat side"},
        {{0, 0, -0.25f}, true, true, "touching the face"},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(c.isInFront(k.point, true), k.asNew) << k.what;
        EXPECT_EQ(c.isInFront(k.point, false), k.asHeld) << k.what;
    }
}

TEST_F(Cover, EveryEnabledCoverIsListedAndSwitchedOffOnesAreNot)
{
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "CoverObject"}]},
        {"name": "B", "components": [{"type": "CoverObject"}]}]})");
    // An exact count also shows that covers from the worlds of earlier tests have left the list.
    EXPECT_EQ(CoverObject::all().size(), 2u);
    object("/A").setActive(false);
    ASSERT_EQ(CoverObject::all().size(), 1u);
    EXPECT_EQ(CoverObject::all().front().get(), &component<CoverObject>("/B"));
    world->destroyNow(object("/B"));
    EXPECT_TRUE(CoverObject::all().empty());
}
} // namespace
} // namespace bt::test
