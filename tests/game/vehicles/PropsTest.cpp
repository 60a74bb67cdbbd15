/*
 * Checks how street props react to being hit: damage that builds up until a prop or car is
 * destroyed, props that gain a rigid body when something runs into them, and a lamp that flickers.
 * One scene holds a prop of each kind plus three colliders with different tags. The tests mostly
 * call the hit, collision and trigger handlers themselves, so speeds and partners are exact and
 * don't depend on physics. Only the lamp needs many frames to pass.
 */
#include "game/vehicles/ActivateRigidbody.h"
#include "game/vehicles/BrokenLamp.h"
#include "game/vehicles/CarDamage.h"
#include "game/vehicles/DestructibleObject_OG.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "tests/game/population/PopulationScene.h"

#include <gtest/gtest.h>

namespace game::test
{
namespace
{
class PropsTest : public PopulationScene
{
protected:
    void SetUp() override
    {
        // The base goes first, because the writing and loading below build on what it sets up.
        PopulationScene::SetUp();
        // The folder has to exist before the wreck file is written into it. The process id in the
        // path keeps test runs in parallel processes apart, and the call does nothing if the
        // folder is already there.
        std::filesystem::create_directories(::testing::TempDir() + "/bt_population_" + std::to_string(::getpid()) +
                                            "/templates/wrecks");
        write("templates/wrecks/car.json", R"({"name": "Wreck"})");
        // The car body, the walker and the pedestrian stand at least 40 m from the bin, so they
        // affect it only when a test passes them to a handler.
        load(R"({"objects": [
            {"name": "Bin", "components": [{"type": "BoxCollider"}, {"type": "DestructibleObject_OG"},
                                           {"type": "ActivateRigidbody"}]},
            {"name": "Bench", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 40},
                                             {"type": "ActivateRigidbody"}]},
            {"name": "Car", "position": [10, 0, 0], "components": [{"type": "CarDamage", "explodedCarTemplate": "wrecks/car"},
                                                                   {"type": "DestructibleObject_OG"}]},
            {"name": "Lamp", "position": [20, 0, 0], "components": [{"type": "BrokenLamp"}],
             "children": [{"name": "Glow"}, {"name": "Light", "active": false}]},
            {"name": "DarkLamp", "components": [{"type": "BrokenLamp"}]},
            {"name": "CarBody", "tag": "VehicleCollider", "position": [0, 0, 40], "components": [{"type": "BoxCollider"}]},
            {"name": "Walker", "tag": "Player", "position": [0, 0, 50], "components": [{"type": "BoxCollider"}]},
            {"name": "Pedestrian", "tag": "Human", "position": [0, 0, 60], "components": [{"type": "BoxCollider"}]}]})");
        step();
    }
    DestructibleObject_OG& bin() { return component<DestructibleObject_OG>("/Bin"); }
    bt::Collider& collider(const char* path) { return *object(path).getComponent<bt::Collider>(); }
};

TEST_F(PropsTest, DamageCountsOnlyHitsOfAtLeastTheMinimumAndStopsAt100)
{
    struct Case
    {
        float inc;
        int hits;
        float level;
        bool destroyed;
    };
    // A hit of 9.9 is below the minimum of 10, so even a hundred of them add nothing. Nine hits of
    // 10 leave the bin whole at 90, the tenth destroys it at 100, and a single 150 is cut to 100.
    const Case cases[] = {
        {9.9f, 100, 0.0f, false}, {10.0f, 9, 90.0f, false}, {10.0f, 10, 100.0f, true}, {150.0f, 1, 100.0f, true}};
    for (const Case& c : cases)
    {
        object("/Bin").setActive(false);
        object("/Bin").setActive(true); // enabled again: intact
        EXPECT_FLOAT_EQ(bin().GetDamageLevel(), 0.0f);
        for (int i = 0; i < c.hits; ++i)
        {
            bin().Hit(1.0f, c.inc, "");
        }
        EXPECT_FLOAT_EQ(bin().GetDamageLevel(), c.level) << c.inc << " x " << c.hits;
        EXPECT_EQ(bin().destroyed, c.destroyed) << c.inc << " x " << c.hits;
    }
}

TEST_F(PropsTest, BulletsAndHardCarCrashesCallHit)
{
    bt::sendMessage(object("/Bin"), bt::ON_HIT_MESSAGE, bt::HitRecord{{}, {}, 20.0f, {}});
    EXPECT_FLOAT_EQ(bin().GetDamageLevel(), 20.0f);
    bt::Collision crash;
    // The handler reads the partner and the speed from this record, so the test fills in just
    // those two and changes one at a time.
    crash.collider = bt::Ref<bt::Collider>(&collider("/CarBody"));
    crash.relativeVelocity = {5.0f, 0, 0};
    bin().onCollisionEnter(crash);
    EXPECT_FLOAT_EQ(bin().GetDamageLevel(), 20.0f) << "a bump";
    crash.relativeVelocity = {6.0f, 0, 0};
    bin().onCollisionEnter(crash);
    // A speed of 5 added nothing, while 6 adds 60 to the 20 from the bullet.
    EXPECT_FLOAT_EQ(bin().GetDamageLevel(), 80.0f);
    crash.collider = bt::Ref<bt::Collider>(&collider("/Walker"));
    // Far above the speed that counted for the car, so only the walker's tag can be the reason
    // that nothing is added.
    crash.relativeVelocity = {30.0f, 0, 0};
    bin().onCollisionEnter(crash);
    EXPECT_FLOAT_EQ(bin().GetDamageLevel(), 80.0f) << "only cars crash";
}

TEST_F(PropsTest, FullDamageBlowsUpACarAndACarTakenBackStartsIntact)
{
    DestructibleObject_OG& car = component<DestructibleObject_OG>("/Car");
    // 60 alone would stay under the 100 that destroys; the first argument of 2 takes it over the
    // limit in one hit.
    car.Hit(2.0f, 60.0f, "");
    EXPECT_TRUE(car.destroyed);
    EXPECT_FALSE(object("/Car").activeSelf());
    object("/Car").setActive(true);
    EXPECT_FALSE(car.destroyed);
    // 10 is the smallest hit that counts, so it does register. Had the old damage survived the
    // switch back on, this scratch would destroy the car again.
    car.Hit(1.0f, 10.0f, "");
    EXPECT_TRUE(object("/Car").activeSelf()) << "its first scratch does not blow it up again";
}

TEST_F(PropsTest, APropComesLooseWhenACarOrThePlayerRunsIntoIt)
{
    // The order matters: the bin is not reset between rows and keeps its body once it has one, so
    // the row that expects none comes first.
    const std::pair<const char*, bool> cases[] = {{"/Pedestrian", false}, {"/CarBody", true}, {"/Walker", true}};
    for (const auto& [who, loose] : cases)
    {
        component<ActivateRigidbody>("/Bin").onTriggerEnter(collider(who));
        EXPECT_EQ(object("/Bin").getComponent<bt::RigidBody>() != nullptr, loose) << who;
    }
    bt::RigidBody* body = object("/Bin").getComponent<bt::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    // The bench already has a body of mass 40. It must keep that mass and not get a second body.
    component<ActivateRigidbody>("/Bench").onTriggerEnter(collider("/CarBody"));
    EXPECT_FLOAT_EQ(component<bt::RigidBody>("/Bench").mass(), 40.0f) << "a prop with a body is left as it is";
    EXPECT_EQ(object("/Bench").getComponents<bt::RigidBody>().size(), 1u);
}

TEST_F(PropsTest, ABrokenLampStartsDarkThenFlickersTwiceAndStaysLitOneToFiveSeconds)
{
    bt::SceneObject& glow = object("/Lamp/Glow");
    bt::SceneObject& light = object("/Lamp/Light");
    EXPECT_FALSE(glow.activeSelf());
    std::vector<std::pair<bool, int>> runs; // (lit, frames) of each period
    // 1800 frames, thirty seconds at 60 a second, are folded into runs of equal state: dark, dark,
    // lit becomes (false, 2), (true, 1).
    for (int f = 0; f < 60 * 30; ++f)
    {
        // Both children must switch in the same frame, so watching one of them is enough for the
        // runs.
        EXPECT_EQ(glow.activeSelf(), light.activeSelf());
        if (runs.empty() || runs.back().first != glow.activeSelf())
        {
            runs.emplace_back(glow.activeSelf(), 0);
        }
        ++runs.back().second;
        step();
    }
    runs.pop_back(); // cut off by the end of the test
    // A flicker shorter than a frame is not seen, so two dark flickers can merge into one.
    int longLit = 0;
    for (const auto& [lit, frames] : runs)
    {
        const float seconds = static_cast<float>(frames) / 60.0f;
        if (!lit)
        {
            // Dark runs have only an upper limit. Two merged flickers may last 0.4 s, and the
            // extra 0.04 s allows for rounding to whole frames.
            EXPECT_LE(seconds, 0.4f + 0.04f);
        }
        else if (seconds > 0.25f)
        {
            ++longLit;
            EXPECT_GE(seconds, 1.0f - 0.02f);
            EXPECT_LE(seconds, 5.0f + 0.02f);
        }
    }
    // Without a minimum count the test would also pass for a lamp that never stayed lit.
    EXPECT_GE(longLit, 5);
    EXPECT_TRUE(object("/DarkLamp").activeSelf()) << "a lamp without children loops to no effect";
}
} // namespace
} // namespace game::test
