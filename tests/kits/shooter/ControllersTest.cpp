/*
 * Drives the on-foot and touch controllers the way a player would: a test sets named axes and
 * buttons in InputKit, runs simulated frames, then reads position, facing, zoom or crouch back
 * from the CombatCharacter on the same object. InputKit is reached through static calls and an
 * axis or button stays as set until changed, so each test puts back what it holds down. The last
 * test covers the health bar, which finds its numbers on a target object through described field
 * names.
 */
#include "kits/input/InputKit.h"
#include "kits/shooter/HealthBarWidget.h"
#include "kits/shooter/OnFootController.h"
#include "kits/shooter/TouchController.h"
#include "ShooterTestScene.h"

#include <gtest/gtest.h>

namespace bt::test
{
// A health component of the shape the game uses, for the bar to read.
class TestHealth : public Component
{
    BT_COMPONENT(TestHealth, Component)
public:
    float Health = 100.0f;
    float MaxHealth = 100.0f;
    // These names are the link to the outside: scene JSON sets "Health" through them and the bar
    // looks them up, so renaming one here breaks both.
    static void describe(TypeBuilder<TestHealth>& t)
    {
        t.field("Health", &TestHealth::Health).field("MaxHealth", &TestHealth::MaxHealth);
    }
};
BT_REGISTER_COMPONENT(TestHealth)

namespace
{
using Controllers = ShooterScene;

TEST_F(Controllers, OnFootInputWalksAimsAndFiresAndNothingHappensWhenSwitchedOff)
{
    loadWith(character("Hero", {0, 0, 0}, "", gun()) + "," + target("Dummy", {0, 0, 8}));
    SceneObject& hero = object("/Hero");
    OnFootController& input = hero.addComponent<OnFootController>();
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    run(0.8f);
    EXPECT_EQ(c.currentWeapon(), 1) << "the controller draws its weapon slot";

    InputKit::setAxis("Vertical", 1.0f);
    run(1.0f);
    // Accepts 3.1 to 3.9 m after one second of full stick, which leaves room for the start of the
    // walk.
    EXPECT_NEAR(c.position().z, 3.5f, 0.4f) << "no camera: the stick walks along the world's forward";
    InputKit::setAxis("Vertical", 0.0f);

    c.setLookTarget({0, 1.4f, 8});
    c.setFireTarget({0, 1.4f, 8});
    InputKit::setButton("Zoom", true);
    InputKit::setButton("Fire", true);
    run(0.5f);
    EXPECT_TRUE(c.isZoomed());
    EXPECT_FALSE(component<HitCounter>("/Dummy").hits.empty());

    input.setEnabled(false);
    // Counted after switching off but before any further frame, while Zoom and Fire are still
    // held. Any new hit would mean the disabled controller still passes the buttons on.
    const size_t hits = component<HitCounter>("/Dummy").hits.size();
    run(0.3f);
    EXPECT_FALSE(c.isZoomed());
    EXPECT_EQ(component<HitCounter>("/Dummy").hits.size(), hits);
    InputKit::setButton("Zoom", false);
    InputKit::setButton("Fire", false);

    input.setEnabled(true);
    InputKit::pressButton("Crouch");
    run(0.3f);
    EXPECT_TRUE(input.isCrouchOn());
    EXPECT_TRUE(c.isCrouching()) << "a press toggles crouching on";
}

TEST_F(Controllers, TheStickWalksRelativeToTheMainCamerasHeading)
{
    // Pitch 20, yaw 90. If the pitch leaked into the result, up.x would be cos 20, about 0.94, and
    // miss the 1e-4 tolerance.
    load(R"({"objects": [{"name": "Eye", "rotation": [20, 90, 0], "components": [{"type": "Camera"}]}]})");
    const Vec3 up = OnFootController::viewRelative({0, 1});
    const Vec3 right = OnFootController::viewRelative({1, 0});
    EXPECT_NEAR(up.x, 1.0f, 1e-4f) << "the camera looks along +X (pitched down, which does not matter)";
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(right.z, -1.0f, 1e-4f) << "its right is -Z";
}

TEST_F(Controllers, PullingTheStickBackBacksUpFacingAwayButASideStepTurnsToWalk)
{
    // No camera: the view's forward is +Z. The character starts facing it.
    struct Case
    {
        const char* what;
        Vec2 stick;
        // Backing up means facing opposite to the walk: a stick of (0.7, -0.7) walks toward yaw
        // 135, so the body faces 135 - 180 = -45. A pure side step turns to face its own
        // direction, 90.
        float facing; // degrees of yaw it ends facing
    };
    for (const Case& k : {Case{"straight back", {0, -1}, 0.0f}, Case{"back and to the right", {0.7f, -0.7f}, -45.0f},
                          Case{"to the right", {1, 0}, 90.0f}})
    {
        SCOPED_TRACE(k.what);
        // A new world for each case puts the hero back at the origin facing +Z; the expected
        // angles depend on that start.
        world = std::make_unique<World>();
        loadWith(character("Hero", {0, 0, 0}));
        object("/Hero").addComponent<OnFootController>();
        CombatCharacter& c = component<CombatCharacter>("/Hero");
        run(0.3f);
        InputKit::setAxis("Horizontal", k.stick.x);
        InputKit::setAxis("Vertical", k.stick.y);
        run(1.5f);
        InputKit::setAxis("Horizontal", 0.0f);
        InputKit::setAxis("Vertical", 0.0f);
        const Vec3 walked = c.position();
        // The sticks are about one unit long, so the dot product is roughly the metres walked in
        // the stick's direction.
        EXPECT_GT(glm::dot(walked, Vec3(k.stick.x, 0, k.stick.y)), 2.0f) << "it walks where the stick points";
        const Vec3 f = c.transform().forward();
        EXPECT_NEAR(math::deltaAngle(k.facing, std::atan2(f.x, f.z) * math::RAD2DEG), 0.0f, 2.0f);
    }
}

TEST_F(Controllers, TouchWalksRelativeToTheForwardItIsGiven)
{
    loadWith(character("Hero", {0, 0, 0}));
    TouchController& touch = object("/Hero").addComponent<TouchController>();
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    touch.setForward({1, 5, 0}); // flattened: the stick's up walks along +X
    InputKit::setAxis("Vertical", 1.0f);
    run(1.0f);
    InputKit::setAxis("Vertical", 0.0f);
    EXPECT_GT(c.position().x, 2.5f);
    EXPECT_NEAR(c.position().z, 0.0f, 0.1f);
    EXPECT_EQ(touch.right(), Vec3(0, 0, -1));

    touch.setForward(Vec3(0.0f));
    // No frame runs between letting go of the stick and this reading, so whatever speed is left
    // from the first walk also has to fit within the 0.1 m allowed below.
    const Vec3 before = c.position();
    InputKit::setAxis("Vertical", 1.0f);
    run(0.5f);
    InputKit::setAxis("Vertical", 0.0f);
    EXPECT_LT(glm::length(c.position() - before), 0.1f) << "no forward, no walk";
}

TEST_F(Controllers, HealthBarReadsItsTargetsHealthByFieldName)
{
    load(R"({"objects": [{"name": "Enemy", "components": [{"type": "TestHealth", "Health": 30}]},
        {"name": "Bar", "components": [{"type": "HealthBarWidget", "target": "/Enemy"}]},
        {"name": "Rock"}]})");
    HealthBarWidget& bar = component<HealthBarWidget>("/Bar");
    ASSERT_TRUE(bar.fraction().has_value());
    EXPECT_FLOAT_EQ(*bar.fraction(), 0.3f);
    // -20 of 100 would be -0.2; the fraction is held at zero instead.
    component<TestHealth>("/Enemy").Health = -20.0f;
    EXPECT_FLOAT_EQ(*bar.fraction(), 0.0f) << "an overkill reads empty";
    bar.setTarget(&object("/Rock"));
    EXPECT_FALSE(bar.fraction().has_value()) << "nothing to show on a target without health";
    bar.setTarget(&object("/Enemy"));
    // The bar still has the enemy as its target here, so it has to notice that the object is gone
    // rather than read its old health.
    world->destroyNow(object("/Enemy"));
    EXPECT_FALSE(bar.fraction().has_value());
    step(); // the overlay pass is safe without a display
}
} // namespace
} // namespace bt::test
