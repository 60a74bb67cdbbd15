/*
 * Checks that a car left alone falls asleep together with its physics body, stays exactly in
 * place, and wakes for every disturbance in a table. Each row gets a fresh world: the car falls
 * asleep, the row's function disturbs it, and both car and body must be awake within a second. The
 * controls are then zeroed and the car has to fall asleep again, still upright.
 */
#include "tests/kits/vehicle/CarFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using ParkedCars = CarFixture;

TEST_F(ParkedCars, AParkedCarFallsAsleepAndWakesWhenTouchedPushedEnteredSwitchedOrMoved)
{
    struct Case
    {
        const char* what;
        // Captures only `this`, so world, car and body are looked up when the function runs; the
        // table can therefore be built before the loop creates the world it acts on.
        std::function<void()> wake;
    };
    const Case cases[] = {
        {"touched by a box dropped on its roof",
         [this] {
             SceneObject& box = world->createObject("Box");
             box.transform().setPosition(Vec3(0, 1.8f, 0));
             box.addComponent<RigidBody>().setMass(20.0f);
             box.addComponent<BoxCollider>().size = Vec3(0.5f);
         }},
        {"hit by a traffic car on its path",
         [this] {
             SceneObject& traffic = world->createObject("Traffic");
             traffic.transform().setPosition(Vec3(0, 0.8f, 4.0f));
             traffic.addComponent<RigidBody>().setKinematic(true);
             traffic.addComponent<BoxCollider>().size = Vec3(1.7f, 0.8f, 4.0f);
             // One frame at z = 4.0 first, so that 3.8 is a move of an existing kinematic body and
             // not merely its starting place.
             step(1, DT);
             traffic.transform().setPosition(Vec3(0, 0.8f, 3.8f));
         }},
        {"pushed", [this] { body->addForce(Vec3(0, 0, 2000.0f), ForceMode::Impulse); }},
        {"entered by the player", [this] { car->canControl = true; }},
        {"driven by code", [this] { car->drive(0.5f, 0.0f); }},
        {"switched to kinematic and back to physics",
         [this] {
             body->setKinematic(true);
             step(1, DT);
             body->setKinematic(false);
         }},
        {"moved by code onto another road", [this] { carTransform().setPosition(Vec3(30, 0.05f, 0)); }},
    };
    for (const Case& c : cases)
    {
        // Destroys the old world before the next is built; assigning alone would construct the new
        // one while the old still lives.
        world.reset();
        world = std::make_unique<World>();
        loadCar();
        ASSERT_GT(secondsUntil([&] { return car->isAsleep(); }, 8.0f), 0.0f) << "a parked car at rest sleeps";
        EXPECT_TRUE(body->isSleeping());
        const Vec3 parked = position();
        seconds(1.0f);
        EXPECT_TRUE(car->isAsleep()) << "and stays asleep";
        EXPECT_EQ(position(), parked);
        c.wake();
        EXPECT_GT(secondsUntil([&] { return !car->isAsleep() && !body->isSleeping(); }, 1.0f), 0.0f) << c.what;
        // Whatever woke it, left alone again it settles back to sleep on its wheels.
        car->canControl = false;
        car->drive(0.0f, 0.0f);
        EXPECT_GT(secondsUntil([&] { return car->isAsleep(); }, 10.0f), 0.0f) << c.what;
        EXPECT_GT(uprightness(), 0.95f) << c.what;
    }
}
} // namespace
} // namespace bt::test
