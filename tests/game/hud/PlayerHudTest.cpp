/*
 * Checks the HUD from plain arithmetic up to live scenes. Scale and layout functions run over one
 * table of screen sizes without a scene, then a small scene drives the readout on foot and in a
 * car, and a fight scene decides when a soldier shows on the map. The safe-area insets are global,
 * so the test that sets them also clears them. A readout follows the components as they stand when
 * it is asked for, so a health value written by a test shows without another step.
 */
#include "game/hud/PlayerHud.h"

#include "engine/render/Screen.h"
#include "game/flow/EnterExitCar.h"
#include "game/common/UiScale.h"
#include "game/vehicles/CarDamage.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/KitGun.h"
#include "tests/game/ai/SoldierScene.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
struct ScreenSize
{
    float w, h;
};
// The reference size comes first; the others are wider, squarer, portrait or smaller than it, so
// both enlarging and the minimum sizes come into play.
const ScreenSize SCREENS[] = {{1280, 720}, {2400, 1080}, {800, 600}, {1080, 2400}, {640, 360}};

TEST(UiScaleTest, TextAndTouchTargetsKeepTheirFloorsOnEveryScreenAndTheReferenceScreenIsUnscaled)
{
    EXPECT_FLOAT_EQ(UiScale::factor(1280, 720), 1.0f);
    // The short side decides: 1080 / 720 = 1.5, although the width grew by 2400 / 1280 = 1.875.
    EXPECT_FLOAT_EQ(UiScale::factor(2400, 1080), 1.5f);
    EXPECT_FLOAT_EQ(UiScale::factor(1080, 2400), 1.5f) << "portrait scales like landscape";
    for (const ScreenSize s : SCREENS)
    {
        for (float reference : {8.0f, 14.0f, 24.0f})
        {
            // At 1280x720 the floor is 0.025 * 720 = 18, so the 8 and 14 asked for must be raised
            // while 24 may stay. The 1e-3 leaves room for float rounding.
            EXPECT_GE(UiScale::font(reference, s.w, s.h), 0.025f * s.h - 1e-3f) << s.w << "x" << s.h;
        }
        // The touch floor follows the shorter side and so survives turning the phone: 0.12 * 1080
        // = 129.6 both ways. The font floor above follows the height.
        EXPECT_GE(UiScale::touch(40.0f, s.w, s.h), 0.12f * std::min(s.w, s.h) - 1e-3f) << s.w << "x" << s.h;
    }
    EXPECT_FLOAT_EQ(UiScale::font(30.0f, 2400, 1080), 45.0f) << "above the floor, the rule alone";
}

TEST(PlayerHudLayoutTest, TheHudReadsOnPhoneAndLaptopScreensAndStaysInTheTopCorner)
{
    PlayerHud hud;
    for (const ScreenSize s : SCREENS)
    {
        const PlayerHud::Layout l = hud.layout(s.w, s.h);
        const std::string screen = std::to_string(int(s.w)) + "x" + std::to_string(int(s.h));
        EXPECT_GE(l.labelFont, 0.025f * s.h - 1e-3f) << screen;
        EXPECT_GE(l.primaryFont, l.labelFont) << screen;
        // On 640x360 this means the panel ends by x = 480 and y = 162.
        EXPECT_LE(l.panel.x + l.panel.width, s.w * 0.75f) << screen << ": leaves room for the controls";
        EXPECT_LE(l.panel.y + l.panel.height, s.h * 0.45f) << screen;
        EXPECT_LE(l.minimap.y + l.minimap.height, s.h * 0.45f) << screen;
    }
}

TEST(PlayerHudLayoutTest, ANotchAndTheStatusBarPushTheHudIntoTheSafeArea)
{
    PlayerHud hud;
    const PlayerHud::Layout plain = hud.layout(2400, 1080);
    bt::Screen::setSafeInsets({90.0f, 40.0f, 90.0f, 60.0f}); // a landscape phone's notch on the left
    const PlayerHud::Layout safe = hud.layout(2400, 1080);
    // The insets outlive this test, so they are cleared before the checks; both layouts are
    // already held by value.
    bt::Screen::setSafeInsets({});
    const bt::Rect parts[][2] = {{plain.panel, safe.panel},
                                 {plain.healthBar, safe.healthBar},
                                 {plain.primaryText, safe.primaryText},
                                 {plain.minimap, safe.minimap}};
    for (const auto& p : parts)
    {
        // Each part moves by the left and top insets and keeps its size; the bottom inset of 60
        // changes nothing here.
        EXPECT_EQ(p[1], (bt::Rect{p[0].x + 90.0f, p[0].y + 40.0f, p[0].width, p[0].height}));
    }
}

class PlayerHudTest : public bt::test::SceneFixture
{
protected:
    PlayerHud& hud() { return component<PlayerHud>("/Hud"); }
};

TEST_F(PlayerHudTest, OnFootItShowsHealthRoundsAndTheReloadAndDrivingTheCarsHealth)
{
    bt::LogCapture quiet; // the bare car has no wheels to show
    load(R"({"objects": [
      {"name": "Player", "components": [{"type": "CharacterHealth"}],
       "children": [{"name": "Gun", "components": [{"type": "KitGun", "clipSize": 30, "rounds": 12, "makeVisuals": false}]}]},
      {"name": "Car", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "VehicleController"},
        {"type": "EnterExitCar"}, {"type": "CarDamage"}]},
      {"name": "Hud", "components": [{"type": "PlayerHud", "player": "/Player"}]}]})");
    step();
    component<CharacterHealth>("/Player").Health = 25.0f;
    PlayerHud::Readout r = hud().readout();
    ASSERT_TRUE(r.visible);
    EXPECT_FALSE(r.driving);
    // Health is a share of 100 for the player, so 25 gives 0.25. The car's below is a share of
    // 1000, so 400 gives 0.4.
    EXPECT_FLOAT_EQ(r.health, 0.25f);
    EXPECT_EQ(r.primary, "12 / 30");
    EXPECT_FALSE(r.reloading);

    ASSERT_TRUE(component<bt::KitGun>("/Player/Gun").startReload());
    step();
    r = hud().readout();
    EXPECT_TRUE(r.reloading);
    EXPECT_LT(r.reloadProgress, 1.0f);

    // Seated in the car: the player's root hangs under the car.
    object("/Player").transform().setParent(&object("/Car").transform(), false);
    // The seated state is set by hand, without playing the getting in, and the readout must switch
    // to the car without a step in between.
    component<EnterExitCar>("/Car").isPlayerIn = true;
    component<CarDamage>("/Car").health = 400.0f;
    r = hud().readout();
    EXPECT_TRUE(r.driving);
    EXPECT_FLOAT_EQ(r.health, 0.4f);
    EXPECT_EQ(r.primary, "Car 40 %");
}
} // namespace
} // namespace game

namespace game::test
{
namespace
{
// Adds nothing to the base; it only gives the map test a suite name of its own.
class PlayerHudMap : public SoldierScene
{
};

TEST_F(PlayerHudMap, ASoldierShotDeadLeavesTheMapAtOnce)
{
    // The HUD object is appended to the soldier's JSON, hence the leading comma in the string.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 8}) + R"(, {"name": "Hud", "components": [{"type": "PlayerHud"}]})");
    run(1.0f);
    ASSERT_TRUE(brain("S").IsAware()) << "8 m ahead, facing the player";
    EXPECT_TRUE(PlayerHud::showsOnMap(brain("S")));

    health("S").Deal(1000.0f);
    // One step is all the dot gets to disappear. The later check after two seconds makes sure it
    // does not come back while the dead soldier's brain can still be looked up.
    step();
    ASSERT_FALSE(motor("S").isAlive());
    EXPECT_FALSE(PlayerHud::showsOnMap(brain("S"))) << "a red dot for a body on the ground";
    run(2.0f);
    EXPECT_FALSE(PlayerHud::showsOnMap(brain("S")));
}
} // namespace
} // namespace game::test
