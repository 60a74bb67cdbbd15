/*
 * Checks which of two on-foot cameras is switched on, given the saved option, the scene's default
 * and the first touch, and that driving suspends the choice until the player gets out. Each test
 * loads the same scene with a different default and steps it, and expectOnly then compares
 * everything that has to agree. Options live in a settings store opened for each test; a test that
 * loops over cases also clears the store and rebuilds the world, so that no case sees the one
 * before.
 */
#include "game/flow/OnFootCameraChoice.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/common/GameEvents.h"
#include "game/flow/EnterExitPlayer.h"
#include "kits/shooter/TouchController.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Both on-foot cameras switched on, as a designer leaves them, the player on foot, and the choice.
std::string scene(const char* defaultCamera)
{
    // The default camera's name is spliced into the last field. TouchController starts disabled,
    // so finding it enabled proves that something switched it on. EnterExitPlayer sits on a child,
    // which lets a test hide the body for a drive while the player object stays active.
    return std::string(R"({"objects": [
      {"name": "Tps", "components": [{"type": "Camera"}]},
      {"name": "High", "components": [{"type": "Camera"}, {"type": "MobileCamera"}]},
      {"name": "Player", "components": [{"type": "CombatCharacter", "makeFigure": false},
        {"type": "OnFootController"}, {"type": "TouchController", "enabled": false}],
        "children": [{"name": "Body", "components": [{"type": "EnterExitPlayer", "TPSCamera": "/Tps"}]}]},
      {"name": "Choice", "components": [{"type": "OnFootCameraChoice", "thirdPersonCamera": "/Tps",
        "mobileCamera": "/High", "defaultCamera": ")") +
           defaultCamera + R"("}]}]})";
}

class OnFootCameraChoiceTest : public bt::test::SceneFixture
{
protected:
    // Opened before and closed after each test, so an option saved by one does not reach the next.
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override { bt::SavedSettings::close(); }

    // The one on-foot camera switched on, the player's camera and the main camera all agree.
    void expectOnly(const char* path, const std::string& why)
    {
        // Works for these two paths only: whatever is not "/Tps" is taken to be "/High".
        const char* other = std::string(path) == "/Tps" ? "/High" : "/Tps";
        EXPECT_TRUE(object(path).activeSelf()) << why;
        EXPECT_FALSE(object(other).activeSelf()) << why;
        EXPECT_EQ(component<EnterExitPlayer>("/Player/Body").TPSCamera.get(), &object(path)) << why;
        EXPECT_EQ(bt::Camera::main().get(), object(path).getComponent<bt::Camera>()) << why;
        // The touch controls belong to the high camera: enabled with it, disabled with the
        // third-person one.
        EXPECT_EQ(component<bt::TouchController>("/Player").enabled(), std::string(path) == "/High") << why;
    }
};

TEST_F(OnFootCameraChoiceTest, TheSavedOptionWinsOverTheScenesDefaultAndNonsenseFallsBackWithALogLine)
{
    struct Case
    {
        const char* defaultCamera;
        int saved; // -1: never chosen
        const char* expected;
        bool logged;
    };
    // Saved 1 means the mobile camera and 0 the third-person one, each beating the opposite
    // default. 7 and -3 name no camera, so the default holds and the log mentions the key.
    for (const Case& c : {Case{"ThirdPerson", -1, "/Tps", false}, Case{"Mobile", -1, "/High", false},
                          Case{"ByDevice", -1, "/Tps", false}, // the test scene has no mobile kit settings
                          Case{"ThirdPerson", 1, "/High", false}, Case{"Mobile", 0, "/Tps", false},
                          Case{"Mobile", 7, "/High", true}, Case{"ThirdPerson", -3, "/Tps", true}})
    {
        const std::string why = std::string(c.defaultCamera) + ", saved " + std::to_string(c.saved);
        // The old world is destroyed before the new one is made, so the two never exist side by
        // side.
        world.reset();
        world = std::make_unique<bt::World>();
        bt::SavedSettings::deleteAll();
        if (c.saved != -1)
        {
            bt::SavedSettings::setInt(GameOptions::CAMERA_KEY, c.saved);
        }
        // Starts before the load, so that lines written while loading or in the first frame are
        // caught.
        bt::LogCapture log;
        load(scene(c.defaultCamera));
        step();
        expectOnly(c.expected, why);
        EXPECT_EQ(log.contains(GameOptions::CAMERA_KEY), c.logged) << why << ": " << log.text();
    }
}

TEST_F(OnFootCameraChoiceTest, ChoosingInPlaySwitchesAtOnceIsKeptAndComesBackAtEveryGetOut)
{
    load(scene("ThirdPerson"));
    step();
    OnFootCameraChoice& choice = component<OnFootCameraChoice>("/Choice");
    choice.choose(OnFootCamera::Mobile);
    step();
    expectOnly("/High", "chosen in play");
    EXPECT_EQ(GameOptions::camera(), OnFootCamera::Mobile);

    // Driving: the car hides the body and says so, which takes its camera with it; choosing then
    // waits for the get-out.
    bt::SceneObject& body = object("/Player/Body");
    body.setActive(false);
    GameEvents::of(*world).publish(PlayerEnteredCar{object("/Player"), &body});
    step();
    EXPECT_FALSE(object("/High").activeSelf());
    // Checked without a step in between: choosing must not switch a camera on even for a moment
    // while driving.
    choice.choose(OnFootCamera::ThirdPerson);
    EXPECT_FALSE(object("/High").activeSelf());
    EXPECT_FALSE(object("/Tps").activeSelf()) << "no on-foot camera while driving";
    // The body is shown again before the event goes out. The mobile camera was on when the drive
    // began, so ending on "/Tps" shows that the new choice is applied and not the earlier state
    // restored.
    body.setActive(true);
    GameEvents::of(*world).publish(PlayerLeftCar{object("/Player"), &body});
    step();
    expectOnly("/Tps", "after getting out");
}
TEST_F(OnFootCameraChoiceTest, TheFirstFingerSwitchesTheDevicesDefaultAtOnceButNeverThePlayersOwnChoice)
{
    // Both cases start on the third-person camera, one by default and one by choice, so only the
    // touch can tell them apart.
    for (const int saved : {-1, 0})
    {
        SCOPED_TRACE(saved == -1 ? "nothing saved" : "third person saved");
        world.reset();
        world = std::make_unique<bt::World>();
        bt::SavedSettings::deleteAll();
        if (saved != -1)
        {
            bt::SavedSettings::setInt(GameOptions::CAMERA_KEY, saved);
        }
        load(scene("ByDevice"));
        step();
        expectOnly("/Tps", "a desktop before any finger");
        std::string error;
        bt::Input::playScript(*bt::InputScript::parse("1 touch 0 640 360", error));
        // Time for the scripted touch to arrive and for the choice to act on it.
        step(2);
        expectOnly(saved == -1 ? "/High" : "/Tps", "after the first finger");
    }
}
} // namespace
} // namespace game
