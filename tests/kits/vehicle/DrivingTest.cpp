/*
 * Drives the whole car on simulated roads and measures what a player would notice: acceleration,
 * braking, turning, standing still and who is in control. A test sets an input once, through drive
 * or an InputKit axis, and it stays in force over the following steps until it is changed.
 * secondsUntil steps the world until a condition holds and returns -1 on a timeout, so a check for
 * a positive time also proves that the condition was reached.
 */
#include "tests/kits/vehicle/CarFixture.h"

#include "kits/input/InputKit.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using Driving = CarFixture;

TEST_F(Driving, ReachesOneHundredInFourToEightSecondsAndShiftsUpOnTheWay)
{
    loadCar();
    seconds(0.5f); // settle on the springs
    EXPECT_LT(car->speedKmh(), 1.0f) << "a car nobody drives stays put";
    car->drive(1.0f, 0.0f);
    int highestGear = 1;
    // The condition runs after every step, so it also records the highest gear on the way. A
    // timeout gives -1, which fails the lower bound of four seconds.
    const float t = secondsUntil(
        [&] {
            highestGear = std::max(highestGear, car->gear());
            return car->speedKmh() >= 100.0f;
        },
        12.0f);
    EXPECT_GE(t, 4.0f);
    EXPECT_LE(t, 8.0f);
    EXPECT_GE(highestGear, 2);
    EXPECT_NEAR(position().x, 0.0f, 0.5f) << "it runs straight";
    EXPECT_GT(position().z, 40.0f);
    EXPECT_GT(car->forwardSpeed(), 27.0f);
}

TEST_F(Driving, StopsFromOneHundredWithinFortyFiveMetres)
{
    loadCar();
    car->drive(1.0f, 0.0f);
    ASSERT_GT(secondsUntil([&] { return car->speedKmh() >= 100.0f; }, 12.0f), 0.0f);
    const Vec3 start = position();
    // Negative throttle brakes a car that rolls forward but backs up one that stands, so the wait
    // ends just above zero speed. Stopping from 27.8 m/s within 45 m takes a mean deceleration of
    // about 8.6 m/s².
    car->drive(-1.0f, 0.0f);
    const float t = secondsUntil([&] { return car->forwardSpeed() < 0.3f; }, 8.0f);
    ASSERT_GT(t, 0.0f) << "it comes to a stop";
    EXPECT_LT(math::length(position() - start), 45.0f);
    EXPECT_GT(uprightness(), 0.95f);
}

TEST_F(Driving, FullSteeringAtSixtyTurnsWithoutRollingOverAndTheWheelsStayUnderTheBody)
{
    for (float steer : {1.0f, -1.0f})
    {
        // The old world is destroyed first; the assignment alone would build the new one while the
        // old still lived. The car and body pointers dangle until loadCar sets them again.
        world.reset();
        world = std::make_unique<World>();
        loadCar();
        car->drive(1.0f, 0.0f);
        ASSERT_GT(secondsUntil([&] { return car->speedKmh() >= 60.0f; }, 10.0f), 0.0f);
        car->drive(0.4f, steer);
        float lowestUpright = 1.0f;
        float worstWheelOffset = 0.0f;
        float turned = 0.0f; // degrees, positive to the right
        for (int i = 0; i < 250; ++i) // five seconds
        {
            const Vec3 heading = carTransform().forward();
            step(1, DT);
            // Small turns are summed step by step, because a single angle between the first and
            // last heading could not exceed 180 degrees.
            turned += math::signedAngle(heading, carTransform().forward(), Vec3(0, 1, 0));
            lowestUpright = std::min(lowestUpright, uprightness());
            for (Transform* w : car->wheelTransforms())
            {
                // In the car's frame a wheel keeps its place but for the suspension travel.
                const Vec3 local = carTransform().inverseTransformPoint(w->position());
                // The side comes from the sign of the wheel's local x. Only x and y are compared,
                // so the zero z is never read.
                const Vec3 rest = w->localPosition().x < 0 ? Vec3(-0.8f, 0.34f, 0) : Vec3(0.8f, 0.34f, 0);
                worstWheelOffset = std::max(worstWheelOffset, std::abs(local.x - rest.x));
                // Taking off 0.25 for the springs lets one limit of 0.05 serve both axes: a wheel
                // 0.28 off in height counts as 0.03 and passes, while sideways only 0.05 is
                // allowed.
                worstWheelOffset = std::max(worstWheelOffset, std::abs(local.y - rest.y) - 0.25f);
                // The centre's height less the radius is the bottom of the tyre. The shell is 0.8
                // high and centred at 0.8, so its floor is at 0.4.
                EXPECT_LT(local.y - car->tuning.wheelRadius, 0.4f) << "the tyre reaches below the body's floor";
            }
        }
        EXPECT_GT(lowestUpright, 0.8f) << "steer " << steer;
        EXPECT_LT(worstWheelOffset, 0.05f) << "steer " << steer;
        EXPECT_GT(std::abs(turned), 180.0f) << "it really turns";
        EXPECT_GT(turned * steer, 0.0f) << "positive steering turns right";
        int grounded = 0;
        for (WheelPosition p : {WheelPosition::FrontLeft, WheelPosition::FrontRight, WheelPosition::RearLeft,
                                WheelPosition::RearRight})
        {
            grounded += car->wheelOnGround(p) ? 1 : 0;
        }
        // One wheel may be off the ground in a hard turn.
        EXPECT_GE(grounded, 3);
    }
}

TEST_F(Driving, AtRestTheWheelsTouchTheGroundBelowTheBody)
{
    loadCar();
    seconds(1.0f);
    ASSERT_TRUE(car->isDriving());
    const auto wheels = car->wheelTransforms();
    const char* names[] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"};
    // The casts need WheelPosition, wheelTransforms and the names above to share one order: front
    // left, front right, rear left, rear right.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(wheels[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(wheels[static_cast<size_t>(i)]->object().name(), names[i]) << "found by name";
        const Vec3 p = wheels[static_cast<size_t>(i)]->position();
        // The ground box is 1 thick and centred at -0.5, so its top is at y = 0 and a standing
        // wheel's centre is one radius up.
        EXPECT_NEAR(p.y, car->tuning.wheelRadius, 0.04f) << names[i] << " stands on the ground";
        EXPECT_TRUE(car->wheelOnGround(static_cast<WheelPosition>(i)));
    }
    EXPECT_GT(position().y, -0.2f) << "the springs carry the car";
    EXPECT_GT(uprightness(), 0.99f);
}

TEST_F(Driving, TheWheelsLookThroughTheCarsOwnSensorAndWhatRidesInIt)
{
    // A traffic sensor around the whole car, and a rider's body right in a front wheel's ray.
    loadCar("", "", R"(, {"name": "Sensor", "position": [0, 0.5, 0],
                         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 1, 6]}]},
                       {"name": "Rider", "position": [-0.8, 0.2, 1.3], "components": [
                         {"type": "RigidBody", "isKinematic": true},
                         {"type": "BoxCollider", "size": [0.3, 0.1, 0.3]}]})");
    // The rider shares its x and z with the front left wheel, and its top is 0.25 above the car's
    // origin. A wheel resting on it would stand clearly too high and tilt the car.
    seconds(1.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(car->wheelOnGround(static_cast<WheelPosition>(i))) << "wheel " << i;
        EXPECT_NEAR(car->wheelTransforms()[static_cast<size_t>(i)]->position().y, car->tuning.wheelRadius, 0.04f)
            << "wheel " << i << " stands on the road";
    }
    // The value is the cosine of the tilt, so 0.999 allows about 2.6 degrees, where the plain rest
    // test allows about 8.
    EXPECT_GT(uprightness(), 0.999f) << "level: no wheel stands on the rider";
}

TEST_F(Driving, ReverseBacksUpSlowlyAndTheHandbrakeSlowsTheCar)
{
    loadCar();
    car->drive(-1.0f, 0.0f);
    seconds(6.0f);
    EXPECT_LT(car->forwardSpeed(), -3.0f);
    EXPECT_LE(car->speedKmh(), car->tuning.maxReverseKmh + 2.0f);
    EXPECT_EQ(car->gear(), -1);

    // The car is still rolling backwards here, so the twelve seconds cover stopping it as well as
    // reaching 50 km/h.
    car->drive(1.0f, 0.0f);
    ASSERT_GT(secondsUntil([&] { return car->speedKmh() >= 50.0f; }, 12.0f), 0.0f);
    const float before = car->speedKmh();
    car->drive(0.0f, 0.0f, true);
    seconds(1.0f);
    EXPECT_LT(car->speedKmh(), before - 15.0f);
}

TEST_F(Driving, WithTheEngineOffTheThrottleDoesNothingUntilStartEngine)
{
    // The template already sets engineRunning to true and the extra fields follow it, so the test
    // needs the later value to win.
    loadCar("", R"(, "engineRunning": false)");
    car->drive(1.0f, 0.0f);
    seconds(2.0f);
    EXPECT_LT(car->speedKmh(), 1.0f);
    EXPECT_EQ(car->engineRpm(), 0.0f);
    LogCapture log;
    // The throttle set at the start is still held, so the car must pull away with no further drive
    // call once the message has started the engine.
    sendMessage(car->object(), "StartEngine", {}, Receiver::Required);
    EXPECT_EQ(log.errorCount(), 0) << "the car handles the message";
    EXPECT_TRUE(car->engineRunning);
    seconds(2.0f);
    EXPECT_GT(car->speedKmh(), 20.0f);
}

TEST_F(Driving, ACarItsDriverLeavesAtSpeedComesToRestAndDoesNotCreep)
{
    for (float slope : {0.0f, 8.0f})
    {
        world.reset();
        world = std::make_unique<World>();
        loadCar("", "", "", slope);
        seconds(0.5f);
        car->canControl = true;
        InputKit::setAxis("Vertical", 1.0f);
        ASSERT_GT(secondsUntil([&] { return car->speedKmh() >= 40.0f; }, 10.0f), 0.0f) << "slope " << slope;
        // The driver jumps out with the pedal still down; the engine stops with him.
        car->canControl = false;
        car->engineRunning = false;
        const Vec3 left = position();
        const float t = secondsUntil([&] { return car->speedKmh() < 0.5f; }, 8.0f);
        // Released before the ASSERT, which would leave the test at once and skip anything after
        // it.
        InputKit::setAxis("Vertical", 0.0f);
        ASSERT_GT(t, 0.0f) << "slope " << slope << ": it comes to rest";
        EXPECT_LT(math::length(position() - left), 25.0f) << "slope " << slope;
        const Vec3 stopped = position();
        // Twenty seconds are 1000 steps; a limit of 0.02 m over them means a creep of less than 1
        // mm per second, on the slope too.
        seconds(20.0f);
        EXPECT_LT(math::length(position() - stopped), 0.02f) << "slope " << slope << ": it stays where it stopped";
        // One bound serves both roads: standing square on the 8 degree slope gives cos 8° = 0.99.
        EXPECT_GT(uprightness(), 0.95f);
    }
}

TEST_F(Driving, TheDriversInputCountsOnlyWhileCanControlIsSet)
{
    loadCar();
    InputKit::setAxis("Vertical", 1.0f);
    seconds(2.0f);
    EXPECT_LT(car->speedKmh(), 1.0f) << "nobody drives this car";

    car->canControl = true;
    car->drive(-1.0f, 0.0f); // code input is set aside while the driver drives
    seconds(2.0f);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
    // The opposite throttle from drive was set after control was taken, so reading 1 here shows
    // that the driver's axis wins and the two are not added.
    EXPECT_EQ(car->lastInput().throttle, 1.0f);

    InputKit::setAxis("Vertical", 0.0f);
    InputKit::setAxis("Horizontal", 1.0f);
    seconds(0.5f);
    EXPECT_GT(car->steerAngle(), 5.0f);
    // Control and axis are put back at the end; the EXPECT checks above do not leave the test, so
    // a failed one does not skip this.
    car->canControl = false;
    InputKit::setAxis("Horizontal", 0.0f);
}
} // namespace
} // namespace bt::test
