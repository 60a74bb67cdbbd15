#include "game/flow/GameMenu.h"

#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/common/Constants.h"
#include "game/flow/GameController.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/ads/AdStandIn.h"
#include "kits/input/InputKit.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A game scene reduced to what the menus touch: the controller with its game-over menu, the
// pause panel (which blocks game input while shown), the player's health and the countdown.
const char* GAME = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameController", "gameOverMenu": "/UI/GameOver"},
                                  {"type": "GameMenu", "mainMenuSceneName": "MainMenu", "pausePanel": "/UI/Pause"}]},
  {"name": "Player", "components": [{"type": "CharacterHealth"}, {"type": "ResetOnDeath", "Delay": 3}]},
  {"name": "UI", "children": [
    {"name": "Pause", "active": false, "components": [{"type": "InputBlocker"}]},
    {"name": "GameOver", "active": false, "components": [{"type": "InputBlocker"}]},
    {"name": "Countdown", "components": [{"type": "Text"},
       {"type": "Timer", "timerPanel": "/UI/TimerPanel", "gameOverText": "/UI/TimeUp"}]},
    {"name": "TimerPanel", "active": false},
    {"name": "TimeUp"}]}]})";

// The start steps have run but no frame has, so a test's own steps are the only time that has
// passed.
class GameMenuTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::ads::AdStandIn::reset();
        bt::SavedSettings::open(":memory:");
        std::vector<std::string> errors;
        // The project has to be loaded for the tests that go to scenes by name, such as "town" and
        // "MainMenu".
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
        load(GAME);
        world->runPendingStarts();
    }
    void TearDown() override
    {
        bt::ads::AdStandIn::reset();
        // A test that stops while paused would otherwise hand frozen time to the next one.
        bt::Time::setTimeScale(1.0f);
        bt::SavedSettings::close();
    }
    GameMenu& menu() { return component<GameMenu>("/Game"); }
    std::string countdown() { return component<bt::Text>("/UI/Countdown").text; }
    // The pause key goes down in the next frame and up in the one after.
    void pressEscape()
    {
        std::string error;
        std::optional<bt::InputScript> script = bt::InputScript::parse("1 key escape\n", error);
        ASSERT_TRUE(script) << error;
        world->system<bt::Input>().play(std::move(*script));
        step(2);
    }
    // This reads the object's own flag and ignores its parents, which is enough here because /UI
    // stays active.
    bool shown(const std::string& path) { return object(path).activeSelf(); }
};

TEST(TimerLabelTest, WholeSecondsWithoutDigitsForZero)
{
    // The label rounds to the nearest whole second, with halves going up: 2.5 gives 3, where
    // rounding to even would give 2. At 0.3 the result is zero and the digits are left out.
    const std::pair<float, const char*> cases[] = {{14.6f, "15 ..."}, {15.0f, "15 ..."}, {2.5f, "3 ..."},
                                                   {0.6f, "1 ..."},   {0.3f, " ..."},    {0.0f, " ..."}};
    for (const auto& [seconds, label] : cases)
    {
        EXPECT_EQ(Timer::labelFor(seconds), label) << seconds;
    }
}

TEST_F(GameMenuTest, TheCountdownStandsStillWhilePausedRunsOutIntoTheGameOverTextAndRestartsWhenShownAgain)
{
    // The scene has these the other way round, with the panel hidden and the text showing, so the
    // timer's start must have switched both.
    EXPECT_TRUE(object("/UI/TimerPanel").activeSelf());
    EXPECT_FALSE(object("/UI/TimeUp").activeSelf());
    // That leaves 14.6 s of the 15, which still rounds to 15 on the label.
    step(24); // 0.4 s
    EXPECT_EQ(countdown(), "15 ...");
    menu().OnBtnPause();
    step(600);
    EXPECT_NEAR(component<Timer>("/UI/Countdown").time, 14.6f, 1e-3f);
    menu().OnBtnContinue();
    // This is 880 frames, or 14.67 s, just over the 14.6 s left.
    step(14 * 60 + 40);
    EXPECT_FALSE(component<Timer>("/UI/Countdown").started);
    // The time stops at exactly zero instead of going on to about -0.07.
    EXPECT_EQ(component<Timer>("/UI/Countdown").time, 0.0f);
    EXPECT_FALSE(object("/UI/TimerPanel").activeSelf());
    EXPECT_TRUE(object("/UI/TimeUp").activeSelf());
    object("/UI/Countdown").setActive(false);
    object("/UI/Countdown").setActive(true);
    // No frame is stepped after switching the object off and on, so the restart has to happen on
    // activation itself.
    EXPECT_EQ(component<Timer>("/UI/Countdown").time, 15.0f);
    EXPECT_TRUE(object("/UI/TimerPanel").activeSelf());
}

TEST_F(GameMenuTest, TheGameOverMenuComesDelaySecondsOfGameTimeAfterTheDeathAndNotWhilePaused)
{
    component<CharacterHealth>("/Player").Deal(100.0f);
    step(60);
    menu().OnBtnPause();
    step(600);
    EXPECT_FALSE(object("/UI/GameOver").activeSelf());
    menu().OnBtnContinue();
    // Only unpaused frames count towards the 3 s delay: 60 before the pause and 119 now make 179,
    // or 2.98 s. The two after that make 181, or 3.02 s.
    step(119);
    EXPECT_FALSE(object("/UI/GameOver").activeSelf());
    step(2);
    EXPECT_TRUE(object("/UI/GameOver").activeSelf());
    EXPECT_TRUE(bt::InputKit::gameInputBlocked()); // a press on the menu must not also fire
}

TEST_F(GameMenuTest, ThePauseKeyOpensAndClosesThePausePanelAndFreezesTime)
{
    pressEscape();
    EXPECT_TRUE(object("/UI/Pause").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
    EXPECT_TRUE(bt::InputKit::gameInputBlocked());
    pressEscape();
    EXPECT_FALSE(object("/UI/Pause").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
    EXPECT_FALSE(bt::InputKit::gameInputBlocked());
}

TEST_F(GameMenuTest, ThePauseKeyNeverOpensThePausePanelOverTheGameOverMenuNorFreezesIt)
{
    // How many frames after the death the game-over menu comes up when nothing is pressed.
    component<CharacterHealth>("/Player").Deal(100.0f);
    // The delay is measured, not worked out from the 3 s, so that the second half can hit the
    // exact frame whatever the rounding. The limit of 400 ends the loop if the menu never comes.
    int comesAfter = 0;
    while (!shown("/UI/GameOver") && comesAfter < 400)
    {
        step(1);
        ++comesAfter;
    }
    ASSERT_TRUE(shown("/UI/GameOver"));
    pressEscape();
    EXPECT_FALSE(shown("/UI/Pause"));
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
    step(60);
    // The 62 frames are the two inside pressEscape and the 60 stepped after it. If the menu came
    // after 180 frames, the countdown would stand near 15 - 242 / 60 = 10.97.
    EXPECT_NEAR(component<Timer>("/UI/Countdown").time, 15.0f - (comesAfter + 62) / 60.0f, 0.05f)
        << "the countdown runs on";

    // The key pressed in the very frame the menu comes up: the game pauses first, and the menu waits
    // until play runs again rather than coming up over the pause panel, frozen for good.
    world->clearScene();
    // The death is dealt at the same point after loading as before, so the frame count measured
    // above holds for this scene too.
    load(GAME);
    world->runPendingStarts();
    component<CharacterHealth>("/Player").Deal(100.0f);
    // Stopping one frame short puts the key's first frame on the one the menu is due in: if that
    // is 180, this steps 179.
    step(comesAfter - 1);
    pressEscape(); // down in the frame the menu would come up
    EXPECT_TRUE(shown("/UI/Pause"));
    EXPECT_FALSE(shown("/UI/GameOver"));
    step(120);
    EXPECT_FALSE(shown("/UI/GameOver"));
    // The menu is overdue by now and comes up within the two frames of this press.
    pressEscape();
    EXPECT_FALSE(shown("/UI/Pause"));
    EXPECT_TRUE(shown("/UI/GameOver"));
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
}

TEST_F(GameMenuTest, AnAdvertOverThePauseMenuCountsDownInRealTimeClosesAndLeavesTheGamePaused)
{
    // This load adds to the fixture's scene and does not replace it; the pause panel is still used
    // below.
    load(R"({"objects": [{"name": "Ads", "components": [{"type": "AdNetworkStandIns", "interstitialSeconds": 2},
        {"type": "AdsManager", "adsAtPause": true}]}]})");
    world->runPendingStarts();
    bt::Screen::setSize(1280, 720);
    pressEscape();
    ASSERT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
    // With no delay left the advert shows within the call, as the check right after it expects
    // without a frame in between.
    AdsManager::Instance()->timeToShowAdsDelay = 0.0f;
    AdsManager::Instance()->ShowAds(Location::Pause);
    ASSERT_TRUE(bt::ads::AdStandIn::showing());
    step(60);
    EXPECT_NEAR(bt::ads::AdStandIn::current()->secondsLeft, 1.0f, 0.02f) << "real seconds, not frozen game time";
    pressEscape(); // the advert has the screen: the pause menu stays as it is
    EXPECT_TRUE(bt::ads::AdStandIn::showing());
    EXPECT_TRUE(shown("/UI/Pause"));
    // With the two frames of the key press, 122 frames have now passed, just over the advert's 2
    // seconds.
    step(60);
    const bt::Rect close = bt::ads::AdStandIn::closeButtonRect(); // from the top left; presses are y up
    // The press goes to the button's centre, flipped to count from the bottom: with y 20 and
    // height 40 the centre is 40 from the top, so 680 from the bottom.
    EXPECT_TRUE(
        world->system<bt::UiSystem>().pressAt({close.x + close.width / 2, 720.0f - close.y - close.height / 2}));
    EXPECT_FALSE(bt::ads::AdStandIn::showing());
    EXPECT_TRUE(shown("/UI/Pause"));
    // Closing the advert must bring back the scale from before it, which was the frozen one, and
    // not simply set 1.
    EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME) << "still paused under the menu";
    pressEscape();
    EXPECT_FALSE(shown("/UI/Pause"));
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
}

TEST_F(GameMenuTest, EveryButtonThatLeavesThePauseRunsTimeAgainBeforeItLoadsAScene)
{
    struct Case
    {
        const char* what;
        void (GameMenu::*press)();
        const char* scene; // loaded at the end of the frame
        bool resetsSavePoint;
    } const cases[] = {
        {"continue with an advert, no ad manager", &GameMenu::OnBtnContinueWithAds, "town", false},
        {"new game", &GameMenu::OnBtnNewGame, "town", true},
        {"main menu", &GameMenu::OnBtnMainMenu, "MainMenu", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly loaded "town", because the one before it has changed the
        // scene.
        ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "town"));
        world->runPendingStarts();
        // Any value other than 0 and the default -1 will do, so that kept, reset and missing can
        // be told apart.
        bt::SavedSettings::setInt("SavePoint", 7);
        bt::Time::setTimeScale(Constants::FREEZE_TIME);
        // It also has none of the scene's settings, so "MainMenu" in the last case comes from the
        // class's own default.
        GameMenu probe; // the handlers read nothing of the scene's own menu
        (probe.*c.press)();
        // Checked before the step below, so the handler itself must have restored the time; the
        // new scene only arrives at the end of that frame.
        EXPECT_EQ(bt::Time::timeScale(), 1.0f);
        EXPECT_EQ(bt::SavedSettings::getInt("SavePoint", -1), c.resetsSavePoint ? 0 : 7);
        step(1);
        EXPECT_EQ(bt::SceneManager::currentSceneName(), c.scene);
    }
}
} // namespace
} // namespace game
