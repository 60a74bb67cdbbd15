/*
 * Hands one car back and forth between a spline mover and vehicle physics, and checks that only
 * one of them drives it at a time. The fixture starts the car in traffic: mover on, controller
 * off, body kinematic. The switch helpers change all three together, but choosing a path and
 * starting the move stay with the caller. The road runs straight along +Z, so z measures the
 * distance covered while x and y should hold still.
 */
#include "kits/spline/SplineMover.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
// A traffic car: its controller off and its body kinematic while a mover carries it along a road.
class TrafficCar : public CarFixture
{
protected:
    void SetUp() override
    {
        loadCar(R"(, {"name": "Road", "components": [{"type": "SplinePath"}], "children": [
            {"name": "Waypoint 0", "position": [0, 0.05, 0]}, {"name": "Waypoint 1", "position": [0, 0.05, 30]},
            {"name": "Waypoint 2", "position": [0, 0.05, 60]}, {"name": "Waypoint 3", "position": [0, 0.05, 90]}]})");
        mover = &car->object().addComponent<SplineMover>();
        mover->speed = 8.0f;
        mover->turnRate = 0.0f;
        toTraffic();
        mover->setPath(component<SplinePath>("/Road").object().ref(), 0);
        mover->startMove();
    }
    // Leaves the mover without a new path or start: the caller follows with setPath() and
    // startMove(), and with resume() first when toPhysics() has stopped the mover.
    void toTraffic()
    {
        mover->setEnabled(true);
        car->setEnabled(false);
        body->setKinematic(true);
    }
    void toPhysics()
    {
        car->setEnabled(true);
        body->setKinematic(false);
        mover->stop();
        mover->setEnabled(false);
    }
    // Height of a wheel in its parent's frame. It stays at exactly 0.34 unless something poses the
    // wheel, hence the exact comparisons.
    float restWheelY(int i) { return car->wheelTransforms()[static_cast<size_t>(i)]->localPosition().y; }

    SplineMover* mover = nullptr;
};

TEST_F(TrafficCar, OnItsSplineTheControllerLeavesTheCarAlone)
{
    seconds(2.0f);
    EXPECT_FALSE(car->isDriving());
    // 8 units per second for 2 seconds gives 16; the further half second below adds 4 and makes
    // 20.
    EXPECT_NEAR(position().z, 16.0f, 0.1f) << "the mover alone moves it";
    EXPECT_NEAR(position().y, 0.05f, 1e-4f) << "a kinematic car does not sag or fall";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(restWheelY(i), 0.34f) << "its wheels are not posed by the vehicle";
    }

    // Switched on while still kinematic, the vehicle still keeps its hands off.
    car->setEnabled(true);
    seconds(0.5f);
    EXPECT_FALSE(car->isDriving());
    EXPECT_NEAR(position().z, 20.0f, 0.1f);
}

TEST_F(TrafficCar, HandedToPhysicsItDrivesAndBackOnItsPathItFollowsItAgain)
{
    seconds(1.0f);
    toPhysics();
    // A second without input lets the car settle on its wheels, so the later gain in z comes from
    // the throttle and not from speed left over from the mover.
    seconds(1.0f);
    ASSERT_TRUE(car->isDriving());
    const Vec3 parked = position();
    EXPECT_LT(car->speedKmh(), 5.0f) << "a car nobody drives comes to rest on its wheels";
    EXPECT_GT(uprightness(), 0.99f);
    car->drive(1.0f, 0.0f);
    seconds(2.0f);
    EXPECT_GT(position().z, parked.z + 5.0f) << "physics drives it now";
    car->drive(0.0f, 0.0f);

    toTraffic();
    mover->resume();
    mover->setPath(component<SplinePath>("/Road").object().ref(), 10);
    mover->startMove();
    EXPECT_FALSE(car->isDriving());
    seconds(1.0f);
    // Start index 10 lies at z = 30, and one second at speed 8 adds the rest: 38.
    EXPECT_NEAR(position().z, 38.0f, 0.1f);
    EXPECT_NEAR(position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(position().y, 0.05f, 1e-3f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(restWheelY(i), 0.34f) << "the wheels are back in their rest pose";
    }

    // And once more to physics: the vehicle is rebuilt on the body and carries the car again.
    toPhysics();
    seconds(1.0f);
    EXPECT_TRUE(car->isDriving());
    // Well below the road height of 0.05, this bound catches a car that drops because its wheels
    // no longer carry it.
    EXPECT_GT(position().y, -0.2f);
    EXPECT_GT(uprightness(), 0.99f);
}
} // namespace
} // namespace bt::test
