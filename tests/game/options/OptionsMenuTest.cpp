/*
 * Presses the options menu's handlers directly and checks that each press moves the option one
 * step, stores it and rewrites its label. A second test goes the other way: options are stored
 * first, then a new scene is loaded and must come up already changed by them. Both use a small
 * scene and an in-memory store that is opened before anything is loaded, because the menu reads
 * its options at the start.
 */
#include "game/options/OptionsMenu.h"

#include "engine/core/SavedSettings.h"
#include "engine/ui/Text.h"
#include "game/common/GameOptions.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
class OptionsMenuTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        load(R"({"objects": [
          {"name": "SoundLabel", "components": [{"type": "Text"}]},
          {"name": "CameraLabel", "components": [{"type": "Text"}]},
          {"name": "Menu", "components": [{"type": "OptionsMenu", "soundLabel": "/SoundLabel:Text",
            "cameraLabel": "/CameraLabel:Text"}]}]})");
        // The first step lets the menu fill in the labels, which the test reads before it presses
        // anything.
        step();
    }
    void TearDown() override { bt::SavedSettings::close(); }
    OptionsMenu& menu() { return component<OptionsMenu>("/Menu"); }
    std::string label(const char* path) { return component<bt::Text>(path).text; }
};

TEST_F(OptionsMenuTest, EachPressStepsTheOptionKeepsItAndShowsIt)
{
    EXPECT_EQ(label("/SoundLabel"), "Sound: 100 %");
    EXPECT_EQ(label("/CameraLabel"), "Camera: third person");
    // The steps form a ring: from 100 % the first press gives 0 and the second 25 %.
    menu().OnBtnSound();
    EXPECT_EQ(GameOptions::soundVolume(), 0.0f) << "after the loudest comes silence";
    menu().OnBtnSound();
    EXPECT_EQ(GameOptions::soundVolume(), 0.25f);
    EXPECT_EQ(label("/SoundLabel"), "Sound: 25 %");
    menu().OnBtnCamera();
    EXPECT_EQ(GameOptions::camera(), OnFootCamera::Mobile);
    EXPECT_EQ(label("/CameraLabel"), "Camera: mobile");
    // A value that is no step (set elsewhere) goes to the first step.
    EXPECT_EQ(OptionsMenu::nextStep(0.3f, {0.5f, 1.0f}), 0.5f);
    // The last step wraps to the first. The 0.3 above also gives 0.5 because it matches no step.
    EXPECT_EQ(OptionsMenu::nextStep(1.0f, {0.5f, 1.0f}), 0.5f);
}
} // namespace
} // namespace game

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/population/CreateAI.h"

namespace game
{
namespace
{
// The options are stored before the world is replaced, so what is checked below comes from loading
// the scene, not from a press in the menu.
TEST_F(OptionsMenuTest, TheSceneLoadedNextHasTheChosenDrawDistanceShadowsPopulationAndVolume)
{
    GameOptions::setDrawDistance(0.5f);
    GameOptions::setShadows(false);
    GameOptions::setPopulationDensity(1.5f);
    GameOptions::setSoundVolume(0.25f);
    // The fixture has already loaded a scene with the old options; it goes first, and the new
    // world starts with the stored ones.
    world.reset();
    world = std::make_unique<bt::World>();
    load(R"({"objects": [
      {"name": "Sun", "components": [{"type": "Light"}]},
      {"name": "Cam", "active": false, "components": [{"type": "Camera", "farClipPlane": 600}]},
      {"name": "Spawner", "components": [{"type": "CreateAI", "maxHumans": 30, "maxVehicles": 15}]},
      {"name": "Menu", "components": [{"type": "OptionsMenu"}]}]})");
    // 600 * 0.5 = 300. The camera object is inactive and is still changed, so the menu must not
    // look among active objects only. No step has run since the load, so the options take hold
    // during it.
    EXPECT_FLOAT_EQ(component<bt::Camera>("/Cam").farClipPlane, 300.0f);
    EXPECT_FALSE(component<bt::Light>("/Sun").shadows);
    EXPECT_EQ(component<CreateAI>("/Spawner").maxHumans, 45);
    // 15 * 1.5 = 22.5 is rounded up to 23, where cutting off would give 22; the 30 humans come out
    // even at 45.
    EXPECT_EQ(component<CreateAI>("/Spawner").maxVehicles, 23);
    EXPECT_FLOAT_EQ(bt::Audio::busVolume(bt::AudioBus::Effects), 0.25f);
    // The bus volume is global and this fixture's TearDown leaves it alone, so it is restored
    // here.
    bt::Audio::setBusVolume(bt::AudioBus::Effects, 1.0f);
}
} // namespace
} // namespace game
