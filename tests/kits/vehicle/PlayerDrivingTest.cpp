// The car as the player drives it: keys, pad and sticks through InputKit, with canControl set, as
// it is while the player sits in the car.
#include "engine/input/Input.h"
#include "kits/input/InputKit.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace bt::test
{
namespace
{
// A wide floor beyond the fixture's road, so the car can reach motorway speeds and turn there.
const char* WIDE_FLOOR = R"(, {"name": "Plain", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [3000, 1, 3000]}]})";

class PlayerDriving : public CarFixture
{
protected:
    void driveAway()
    {
        loadCar(WIDE_FLOOR);
        seconds(0.5f); // settle on the springs
        car->canControl = true;
    }
    // Holds the devices the script lines name (without frame ranges) until the next hold or release.
    void hold(const std::string& lines)
    {
        std::string text, line;
        std::istringstream in(lines);
        while (std::getline(in, line))
        {
            text += "1-100000 " + line + "\n";
        }
        std::string error;
        auto script = InputScript::parse(text, error);
        ASSERT_TRUE(script) << error;
        world->system<Input>().play(*script);
    }
    void releaseAll() { world->system<Input>().stopScript(); }
    // Holds `throttle` until the car reaches the speed; false when it never does.
    bool speedUpTo(float kmh, const std::string& throttle = "key w")
    {
        hold(throttle);
        return secondsUntil([&] { return car->speedKmh() >= kmh; }, 30.0f) > 0.0f;
    }
    // The spin angle of a visible wheel about its axle, radians.
    float spinOf(WheelPosition wheel)
    {
        const Quat local = glm::inverse(carTransform().rotation()) * car->wheelTransform(wheel)->rotation();
        const Vec3 spoke = local * Vec3(0, 1, 0);
        return std::atan2(spoke.z, spoke.y);
    }
};

TEST_F(PlayerDriving, ReleasingTheThrottleAtSpeedCoastsInsteadOfBraking)
{
    struct Case
    {
        float kmh;
        const char* throttle;
    };
    const Case cases[] = {{40.0f, "key w"}, {80.0f, "key up"}, {120.0f, "padaxis righttrigger 1"}};
    for (const Case& c : cases)
    {
        world.reset();
        world = std::make_unique<World>();
        driveAway();
        ASSERT_TRUE(speedUpTo(c.kmh, c.throttle)) << c.throttle;
        releaseAll();
        const float released = car->speedKmh();
        seconds(3.0f);
        // Engine braking, rolling and air: a gentle slowing, nothing like the parking brake.
        EXPECT_GT(car->speedKmh(), 0.8f * released) << c.throttle << " released at " << released << " km/h";
        EXPECT_LT(car->speedKmh(), released - 1.0f) << c.throttle << ": coasting is no cruise control";
        EXPECT_EQ(car->lastInput().throttle, 0.0f);
    }

    // The same car left by its driver at speed brakes itself to a stop.
    car->canControl = false;
    EXPECT_GT(secondsUntil([&] { return car->speedKmh() < 0.5f; }, 10.0f), 0.0f);
}

TEST_F(PlayerDriving, TheSteeringLockNarrowsTowardTheHighSpeedLimitAsSpeedGrows)
{
    driveAway();
    const VehicleTuning& t = car->tuning;
    struct Sample
    {
        float kmh;
        float angle;
    };
    std::vector<Sample> samples;
    for (float target : {0.0f, 30.0f, 60.0f, 90.0f, 125.0f})
    {
        if (target > 0.0f)
        {
            ASSERT_TRUE(speedUpTo(target)) << target;
        }
        hold(target > 0.0f ? "key w\npadaxis leftx 1" : "padaxis leftx 1"); // full right on the stick
        seconds(0.3f);
        samples.push_back({car->speedKmh(), car->steerAngle()});
        if (target == 0.0f)
        {
            hold("padaxis leftx -1");
            seconds(0.6f);
            EXPECT_NEAR(car->steerAngle(), -t.maxSteerAngle, 0.5f) << "the same lock to the left";
        }
        hold("key w");
        seconds(0.5f); // straighten up
    }
    EXPECT_NEAR(samples.front().angle, t.maxSteerAngle, 0.5f) << "full lock standing still";
    ASSERT_GE(samples.back().kmh, t.steerFadeKmh);
    EXPECT_NEAR(samples.back().angle, t.highSpeedSteerAngle, 0.5f) << "at " << samples.back().kmh << " km/h";
    for (size_t i = 1; i < samples.size(); ++i)
    {
        EXPECT_LT(samples[i].angle, samples[i - 1].angle - 2.0f)
            << samples[i].kmh << " km/h against " << samples[i - 1].kmh << " km/h";
        EXPECT_GE(samples[i].angle, t.highSpeedSteerAngle - 0.5f);
    }
    releaseAll();
}

TEST_F(PlayerDriving, SteeringKeysRampTheWheelsInSlowerAtSpeedAndBackFasterWhileTheStickSteersAtOnce)
{
    driveAway();
    struct Case
    {
        const char* what;
        float kmh;
        std::string steer; // held with the throttle
        float quickShare;  // the share of the final angle reached after 0.1 s is below this (keys) or above it
        float finalAt;     // seconds after which the angle has settled
    };
    const Case cases[] = {
        {"key standing", 0.0f, "key d", 0.75f, 0.3f},
        {"key at speed", 80.0f, "key d", 0.35f, 0.8f},
        {"stick at speed", 80.0f, "padaxis leftx 1", 0.9f, 0.15f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.kmh > 0.0f)
        {
            ASSERT_TRUE(speedUpTo(c.kmh));
        }
        const std::string throttle = c.kmh > 0.0f ? "key w\n" : "";
        hold(throttle + c.steer);
        seconds(0.1f);
        const float quick = car->steerAngle();
        seconds(c.finalAt - 0.1f);
        const float settled = car->steerAngle();
        seconds(0.1f);
        ASSERT_GT(settled, 1.0f);
        EXPECT_NEAR(car->steerAngle(), settled, 0.5f) << "settled";
        const bool key = c.steer.rfind("key", 0) == 0;
        if (key)
        {
            EXPECT_LT(quick, settled * c.quickShare) << quick << " of " << settled;
            // Let go: back to the centre in about half the time it took to swing out.
            hold(throttle);
            seconds(c.finalAt * 0.5f + 0.1f);
            EXPECT_NEAR(car->steerAngle(), 0.0f, 0.5f);
        }
        else
        {
            EXPECT_GT(quick, settled * c.quickShare) << "the stick is not held back: " << quick << " of " << settled;
        }
        hold("key s");
        secondsUntil([&] { return car->speedKmh() < 1.0f; }, 10.0f);
        hold("");
        seconds(0.5f);
    }
    releaseAll();
}

TEST_F(PlayerDriving, TheHandbrakeLocksTheRearWheelsAndLeavesTheFrontOnesRolling)
{
    const char* handbrakes[] = {"key space", "button Handbrake"};
    for (const char* handbrake : handbrakes)
    {
        world.reset();
        world = std::make_unique<World>();
        driveAway();
        ASSERT_TRUE(speedUpTo(60.0f));
        hold(handbrake);
        seconds(0.2f);
        float frontTurn = 0.0f;
        float rearTurn = 0.0f;
        for (int frame = 0; frame < 20; ++frame)
        {
            const float front[] = {spinOf(WheelPosition::FrontLeft), spinOf(WheelPosition::FrontRight)};
            const float rear[] = {spinOf(WheelPosition::RearLeft), spinOf(WheelPosition::RearRight)};
            step(1, DT);
            const auto turned = [](float before, float after)
            { return std::abs(std::remainder(after - before, 2.0f * math::PI)); };
            frontTurn += turned(front[0], spinOf(WheelPosition::FrontLeft)) +
                         turned(front[1], spinOf(WheelPosition::FrontRight));
            rearTurn +=
                turned(rear[0], spinOf(WheelPosition::RearLeft)) + turned(rear[1], spinOf(WheelPosition::RearRight));
        }
        EXPECT_GT(car->speedKmh(), 20.0f) << handbrake << ": still rolling";
        EXPECT_GT(frontTurn, 10.0f) << handbrake << ": the front wheels roll on";
        EXPECT_LT(rearTurn, 0.01f) << handbrake << ": the rear wheels are locked";
        releaseAll();
    }

    // Pulled in a turn, it lets the rear step out: the car turns further than on the steering
    // alone (with every wheel braked and sliding it would plough straight on instead).
    const auto turned = [&](const std::string& extra)
    {
        world.reset();
        world = std::make_unique<World>();
        driveAway();
        EXPECT_TRUE(speedUpTo(60.0f));
        const Vec3 before = carTransform().forward();
        hold("padaxis leftx 0.5" + extra);
        seconds(0.6f);
        const Vec3 after = carTransform().forward();
        releaseAll();
        return glm::degrees(std::atan2(glm::cross(before, after).y, glm::dot(before, after)));
    };
    const float steered = turned("");
    const float handbrakeTurn = turned("\nkey space");
    EXPECT_GT(steered, 10.0f);
    EXPECT_GT(handbrakeTurn, 1.3f * steered) << "steering alone " << steered << " degrees";
}
} // namespace
} // namespace bt::test
