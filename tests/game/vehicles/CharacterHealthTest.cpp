/*
 * Checks how a health component takes damage, announces death, regenerates and mirrors into a
 * car's damage. Hits arrive as the hit message or through a direct Deal call, and DeathCounter on
 * the same object counts the deaths announced back. Damage and death take effect inside the call,
 * while clamping and regeneration show only after a step.
 */
#include "game/vehicles/CharacterHealth.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Counts the deaths its object is told about.
class DeathCounter : public bt::Component
{
    BT_COMPONENT(DeathCounter, bt::Component)
public:
    int deaths = 0;
    void OnDead() { ++deaths; }
    static void describe(bt::TypeBuilder<DeathCounter>& t) { t.method("OnDead", &DeathCounter::OnDead); }
};
BT_REGISTER_COMPONENT(DeathCounter)

class CharacterHealthTest : public bt::test::SceneFixture
{
protected:
    // Has to run before hit or either pointer is used, since both are null until then. The default
    // of no regeneration keeps health still while frames pass.
    void loadSoldier(float regeneration = 0.0f)
    {
        load(R"({"objects": [{"name": "Soldier", "components": [{"type": "CharacterHealth", "Regeneration": )" +
             std::to_string(regeneration) + R"(}, {"type": "DeathCounter"}]}]})");
        health = &component<CharacterHealth>("/Soldier");
        counter = &component<DeathCounter>("/Soldier");
    }
    void hit(float damage)
    {
        bt::HitRecord record;
        record.damage = damage;
        bt::sendMessage(object("/Soldier"), bt::ON_HIT_MESSAGE, record);
    }

    CharacterHealth* health = nullptr;
    DeathCounter* counter = nullptr;
};

TEST_F(CharacterHealthTest, AHitMessageTakesItsDamageOffAndAFatalHitIsClampedToZeroAtTheEndOfTheFrame)
{
    loadSoldier();
    hit(30.0f);
    // Health starts at 100, so 30 leaves 70, and the next hit of 95 gives -25 until the frame
    // ends.
    EXPECT_FLOAT_EQ(health->Health, 70.0f);
    hit(95.0f);
    EXPECT_FLOAT_EQ(health->Health, -25.0f) << "one hit may take it below zero";
    step();
    EXPECT_FLOAT_EQ(health->Health, 0.0f);
    // The end-of-frame clamp must not announce the same death a second time.
    EXPECT_EQ(counter->deaths, 1);
}

TEST_F(CharacterHealthTest, AHitForExactlyTheRemainingHealthIsFatal)
{
    loadSoldier();
    health->Deal(100.0f);
    EXPECT_EQ(counter->deaths, 1);
}

TEST_F(CharacterHealthTest, TheDeadIgnoreHitsUntilRegenerationRaisesThemAndALaterFatalHitKillsAgain)
{
    loadSoldier(10.0f);
    health->Deal(100.0f);
    health->Deal(50.0f);
    EXPECT_EQ(counter->deaths, 1);
    EXPECT_FLOAT_EQ(health->Health, 0.0f) << "hits on the dead change nothing";

    step(30, 1.0f / 60.0f); // half a second at 10 per second
    // 30 frames of 1/60 s at 10 per second give 5. Health above zero makes the soldier alive
    // again, so the next fatal hit counts as a new death.
    EXPECT_NEAR(health->Health, 5.0f, 1e-3f);
    health->Deal(5.0f);
    EXPECT_EQ(counter->deaths, 2);
}

TEST_F(CharacterHealthTest, RegenerationStopsAtMaxHealth)
{
    loadSoldier(50.0f);
    health->Deal(10.0f);
    // One second at 50 per second would take 90 to 140, so ending at exactly 100 shows the cap.
    step(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(health->Health, 100.0f);
}

TEST_F(CharacterHealthTest, ACarsHealthMirrorsIntoItsDamageNeverAnnouncesDeathAndIsRepairedWhenEnabledAgain)
{
    load(R"({"objects": [{"name": "Car", "components": [{"type": "CarDamage"}], "children": [{"name": "Body",
        "children": [{"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "DeathCounter"}]}]}]}]})");
    // The health sits on the tagged collider and the damage on the root. DeathCounter shares the
    // collider's object, so a death announced there would be counted.
    bt::SceneObject& collider = object("/Car/Body/Collider");
    CarDamage& damage = component<CarDamage>("/Car");
    CharacterHealth& carHealth = collider.addComponent<CharacterHealth>();
    carHealth.carDamage = bt::Ref<CarDamage>(&damage);
    carHealth.MaxHealth = carHealth.Health = CharacterHealth::CAR_HEALTH;

    carHealth.Deal(400.0f);
    // From 1000, a hit of 400 leaves 600, and the following 600 brings both values to exactly
    // zero, the point where a soldier would announce death.
    EXPECT_FLOAT_EQ(damage.health, 600.0f);
    carHealth.Deal(600.0f);
    EXPECT_FLOAT_EQ(damage.health, 0.0f);
    EXPECT_EQ(collider.getComponent<DeathCounter>()->deaths, 0) << "a car does not die by this component";

    // Switching the root off and on disables and enables the components below it too, which is
    // what triggers the repair of both health values and the car's damage.
    object("/Car").setActive(false);
    object("/Car").setActive(true);
    EXPECT_FLOAT_EQ(carHealth.Health, 1000.0f);
    EXPECT_FLOAT_EQ(carHealth.MaxHealth, 1000.0f);
    EXPECT_FLOAT_EQ(damage.health, 1000.0f);
}
} // namespace
} // namespace game
