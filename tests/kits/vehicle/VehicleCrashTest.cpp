#include "kits/vehicle/VehicleCrash.h"
#include "engine/render/Particles.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace bt::test
{
namespace
{
// Keeps what the car's crashes told its object.
class CrashLog : public Component
{
    BT_COMPONENT(CrashLog, Component)
public:
    static void describe(TypeBuilder<CrashLog>& t) { t.method(ON_CRASH_MESSAGE, &CrashLog::OnCrash); }
    void OnCrash(const VehicleImpact& impact) { told.push_back(impact); }
    std::vector<VehicleImpact> told;
};
BT_REGISTER_COMPONENT(CrashLog)

class VehicleCrashTest : public CarFixture
{
protected:
    // The car with its crash and a log, and `obstacles` on the road ahead.
    void loadWith(const std::string& obstacles, const std::string& crashFields = "")
    {
        loadCar(obstacles, "", "");
        crash = &car->object().addComponent<VehicleCrash>();
        crash->softTags = {"Human"};
        if (crashFields == "noSpeedLoss")
        {
            crash->speedLoss = 0.0f;
        }
        log = &car->object().addComponent<CrashLog>();
        world->system<ParticleSystem>().clear();
    }
    void rollInto(const Vec3& velocity, float seconds)
    {
        car->drive(0.5f, 0.0f); // a foot on the throttle: left alone, a car's parking brake holds it
        body->setVelocity(velocity);
        CarFixture::seconds(seconds);
    }
    VehicleCrash* crash = nullptr;
    CrashLog* log = nullptr;
};

TEST_F(VehicleCrashTest, AWallOfTwoBoxesStruckAtTheirSeamIsOneCrashWithSparksAndItStopsTheCar)
{
    // Two wall pieces meeting where the middle of the car's nose strikes, and a kerb before them.
    loadWith(
        R"(, {"name": "WallLeft", "position": [-5, 1.5, 17.5], "components": [{"type": "BoxCollider", "size": [10, 3, 1]}]},
                  {"name": "WallRight", "position": [5, 1.5, 17.5], "components": [{"type": "BoxCollider", "size": [10, 3, 1]}]})");
    car->drive(0.5f, 0.0f);
    body->setVelocity(Vec3(0, 0, 15));
    ASSERT_GT(secondsUntil([&] { return crash->crashCount() > 0; }, 2.0f), 0.0f);
    EXPECT_FALSE(world->system<ParticleSystem>().particles().empty()) << "sparks";
    seconds(0.6f);
    EXPECT_EQ(crash->crashCount(), 1);
    ASSERT_FALSE(log->told.empty());
    EXPECT_TRUE(log->told.front().isNew());
    float strength = 0.0f;
    for (const VehicleImpact& i : log->told)
    {
        EXPECT_GE(i.speed, i.previousSpeed) << "a later contact only ever adds to the crash";
        strength += i.addedStrength;
    }
    EXPECT_NEAR(strength, crash->lastStrength(), 1e-5f);
    EXPECT_GT(log->told.back().speed, 12.0f);
    EXPECT_LT(math::length(body->velocity()), 3.0f);
}

TEST_F(VehicleCrashTest, PeopleAndLightThingsAreNoCrash)
{
    // A pedestrian's kinematic body in the car's way, then a bin of 30 kg, then a wall.
    loadWith(
        R"(, {"name": "Walker", "tag": "Human", "position": [0, 0.9, 8], "components": [{"type": "RigidBody", "isKinematic": true},
                  {"type": "BoxCollider", "size": [0.5, 1.8, 0.5]}]},
                  {"name": "Bin", "position": [0.3, 0.5, 14], "components": [{"type": "RigidBody", "mass": 30}, {"type": "BoxCollider"}]},
                  {"name": "Wall", "position": [0, 1.5, 40], "components": [{"type": "BoxCollider", "size": [20, 3, 1]}]})");
    rollInto(Vec3(0, 0, 12), 1.0f);
    EXPECT_EQ(crash->crashCount(), 0) << "the pedestrian (whom the game knocks down and drives on past)";
    object("/Walker").setActive(false);
    rollInto(Vec3(0, 0, 12), 1.0f);
    EXPECT_GT(position().z, 16.0f) << "past the bin";
    EXPECT_EQ(crash->crashCount(), 0);
    EXPECT_TRUE(log->told.empty());
    rollInto(Vec3(0, 0, 12), 2.5f);
    EXPECT_EQ(crash->crashCount(), 1) << "the wall is";
}

TEST_F(VehicleCrashTest, AScrapeAlongAWallCostsSpeedByHowHardTheCarClosedOnIt)
{
    // A long wall on the right; the car runs at it at 10 degrees, 30 m/s.
    const std::string wall =
        R"(, {"name": "Wall", "position": [3.5, 1.5, 60], "components": [{"type": "BoxCollider", "size": [1, 3, 120]}]})";
    const Vec3 launch = Vec3(std::sin(10.0f * math::DEG2RAD), 0.0f, std::cos(10.0f * math::DEG2RAD)) * 30.0f;
    float kept[2] = {0.0f, 0.0f};
    for (const int withLoss : {0, 1})
    {
        world.reset();
        world = std::make_unique<World>();
        loadWith(wall, withLoss ? "" : "noSpeedLoss");
        carTransform().setRotation(math::fromEuler(0, 10, 0));
        step(1, DT);
        rollInto(launch, 0.8f);
        ASSERT_EQ(crash->crashCount(), 1);
        kept[withLoss] = math::length(body->velocity());
    }
    EXPECT_GT(kept[0], 25.0f) << "the bare physics lets a car slide on";
    EXPECT_LT(kept[1], kept[0] - 4.0f) << "the scrape takes more than friction does";
    EXPECT_GT(kept[1], 15.0f) << "but it is no head-on crash";
}
} // namespace
} // namespace bt::test
