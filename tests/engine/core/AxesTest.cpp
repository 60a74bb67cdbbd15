/*
 * Pins down the engine's axis and angle conventions, then checks that Transform follows them.
 * Forward is +Z, right is +X and up is +Y, with Euler angles given in degrees as pitch, yaw and
 * roll. The transform tests build small worlds and compare poses in world and local space across
 * parenting, rotation and aiming. The last one follows the move reports that a watched object
 * causes for itself and its ancestors, where each take empties the record for the next check.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bt
{
namespace
{
// Compares each component separately, so a failure names the axis that is off.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Axes, PositiveYawTurnsForwardToTheRightAndPositivePitchLooksDown)
{
    expectNear(math::fromEuler(0, 90, 0) * math::forward(), {1, 0, 0});
    expectNear(math::fromEuler(90, 0, 0) * math::forward(), {0, -1, 0});
    // Roll is applied first: a rolled-then-yawed rotation keeps forward where the yaw puts it.
    expectNear(math::fromEuler(0, 90, 30) * math::forward(), {1, 0, 0});
    // Pitch then yaw: looking 30 degrees down while facing right.
    const Vec3 f = math::fromEuler(30, 90, 0) * math::forward();
    // Pitching 30 degrees down gives y = -sin 30 = -0.5, and the yaw turns the remaining cos 30,
    // about 0.866, onto +X.
    EXPECT_NEAR(f.y, -0.5f, 1e-4f);
    EXPECT_GT(f.x, 0.8f);
}

TEST(Axes, EulerAnglesRoundTripInDegreesFrom0To360)
{
    const Vec3 cases[] = {{10, 20, 30}, {-10, 200, 0}, {80, -45, 170}, {0, 0, 0}};
    for (const Vec3& e : cases)
    {
        const Quat q = math::fromEuler(e);
        const Vec3 back = math::toEuler(q);
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.y, 360.0f);
        // Several angle triples describe the same rotation, and -10 cannot come back as -10 when
        // results start at 0. The rotations are therefore compared, not the angles.
        EXPECT_LT(math::angleBetween(q, math::fromEuler(back)), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(math::toEuler(math::fromEuler(0, -90, 0)).y, 270.0f, 1e-3f);
}

TEST(Axes, LookRotationPointsPlusZAtTheTargetWithUpKept)
{
    const Quat q = math::lookRotation({1, 0, 1});
    expectNear(q * math::forward(), glm::normalize(Vec3(1, 0, 1)));
    expectNear(q * math::up(), {0, 1, 0});
    expectNear(q * math::right(), glm::normalize(Vec3(1, 0, -1)));
    // The sign agrees with yaw: turning from forward to right about up counts as +90.
    EXPECT_NEAR(math::signedAngle(math::forward(), math::right(), math::up()), 90.0f, 1e-3f);
}

TEST(Transform, ParentingKeepsTheWorldPoseOrTheLocalPose)
{
    World world;
    SceneObject& parent = world.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    SceneObject& kept = world.createObject("Kept");
    kept.transform().setPosition({0, 0, 5});
    kept.transform().setParent(&parent.transform());
    expectNear(kept.transform().position(), {0, 0, 5});
    // The world offset from the parent is (-10, 0, 5). Along the parent's +X, world -Z, that is
    // -5, and along its +Z, world +X, it is -10.
    expectNear(kept.transform().localPosition(), {-5, 0, -10}); // parent +X is world -Z

    SceneObject& reset = world.createObject("Reset");
    reset.transform().setLocalPosition({0, 0, 1});
    // Passing false keeps the local numbers, so the object moves in the world: 10 + 1 along +X
    // gives 11.
    reset.transform().setParent(&parent.transform(), false);
    expectNear(reset.transform().localPosition(), {0, 0, 1});
    expectNear(reset.transform().position(), {11, 0, 0}); // parent's +Z is world +X
    expectNear(parent.transform().inverseTransformPoint({11, 0, 0}), {0, 0, 1});
    expectNear(parent.transform().transformDirection({0, 0, 1}), {1, 0, 0});
}

TEST(Transform, RotateAboutOwnOrWorldAxesAndLookAt)
{
    World world;
    Transform& t = world.createObject("T").transform();
    t.setEulerAngles({0, 90, 0});
    t.rotate(Vec3(30, 0, 0), Space::Self); // pitch about its own right axis (world -Z)
    // Forward is world +X here, so a pitch about the world's X axis would leave it level. Only a
    // turn about the object's own right axis gives -0.5.
    EXPECT_NEAR(t.forward().y, -0.5f, 1e-4f);
    Transform& w = world.createObject("W").transform();
    w.setEulerAngles({0, 90, 0});
    w.rotate(Vec3(0, 90, 0), Space::World);
    expectNear(w.forward(), {0, 0, -1});
    t.setPosition({0, 0, 0});
    t.lookAt({0, 0, -10});
    expectNear(t.forward(), {0, 0, -1});
}
TEST(Transform, WatchedTransformsReportTheirMovesAndTheirParentsMovesOnceUntilTaken)
{
    World world;
    SceneObject& car = world.createObject("Car");
    SceneObject& body = world.createObject("Body", &car);
    SceneObject& hull = world.createObject("Hull", &body);
    SceneObject& wheel = world.createObject("Wheel", &car);
    SceneObject& lamp = world.createObject("Lamp");
    // Only the hull is watched, but a move of the body or the car moves it too, so those ancestors
    // have to report as well.
    hull.transform().watchMoves();
    std::vector<SceneObject*> moved;
    std::vector<SceneObject*> reparented;
    // Flattens both lists into names, moved objects first and re-parented ones after them with a
    // prefix, so one comparison covers both.
    const auto take = [&]
    {
        world.takeMovedObjects(moved, reparented);
        std::vector<std::string> names;
        for (const SceneObject* o : moved)
        {
            names.push_back(o->name());
        }
        for (const SceneObject* o : reparented)
        {
            names.push_back("parent:" + o->name());
        }
        return names;
    };
    car.transform().setPosition({1, 0, 0});
    car.transform().setPosition({2, 0, 0});            // once until taken
    wheel.transform().setLocalEulerAngles({90, 0, 0}); // nothing watched below the wheel
    lamp.transform().setPosition({0, 3, 0});
    // Only the object that was set is listed; Body and Hull, which moved along with it, are not.
    EXPECT_EQ(take(), (std::vector<std::string>{"Car"}));
    EXPECT_FALSE(world.anyMoved());
    // Re-parented: the new parents carry the watch, the old ones let it go.
    body.transform().setParent(&lamp.transform());
    // A change of parent puts Body in both lists, even though its world pose is kept by default.
    EXPECT_EQ(take(), (std::vector<std::string>{"Body", "parent:Body"}));
    car.transform().setPosition({5, 0, 0});
    lamp.transform().setPosition({0, 4, 0});
    // The car no longer has a watched object below it, so its move goes unreported, while the
    // lamp, silent earlier, now reports.
    EXPECT_EQ(take(), (std::vector<std::string>{"Lamp"}));
    hull.transform().unwatchMoves();
    lamp.transform().setPosition({0, 5, 0});
    EXPECT_TRUE(take().empty());
}
} // namespace
} // namespace bt
