#include "game/flow/GameMenu.h"

#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/common/Constants.h"
#include "game/flow/GameController.h"
#include "game/vehicles/CharacterHealth.h"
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

class GameMenuTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
        load(GAME);
        world->runPendingStarts();
    }
    void TearDown() override
    {
        bt::Time::setTimeScale(1.0f);
        bt::SavedSettings::close();
    }
    GameMenu& menu() { return component<GameMenu>("/Game"); }
    std::string countdown() { return component<bt::Text>("/UI/Countdown").text; }
};

TEST(TimerLabelTest, WholeSecondsWithoutDigitsForZero)
{
    const std::pair<float, const char*> cases[] = {{14.6f, "15 ..."}, {15.0f, "15 ..."}, {2.5f, "3 ..."},
                                                   {0.6f, "1 ..."},   {0.3f, " ..."},    {0.0f, " ..."}};
    for (const auto& [seconds, label] : cases)
    {
        EXPECT_EQ(Timer::labelFor(seconds), label) << seconds;
    }
}

TEST_F(GameMenuTest, TheCountdownStandsStillWhilePausedRunsOutIntoTheGameOverTextAndRestartsWhenShownAgain)
{
    EXPECT_TRUE(object("/UI/TimerPanel").activeSelf());
    EXPECT_FALSE(object("/UI/TimeUp").activeSelf());
    step(24); // 0.4 s
    EXPECT_EQ(countdown(), "15 ...");
    menu().OnBtnPause();
    step(600);
    EXPECT_NEAR(component<Timer>("/UI/Countdown").time, 14.6f, 1e-3f);
    menu().OnBtnContinue();
    step(14 * 60 + 40);
    EXPECT_FALSE(component<Timer>("/UI/Countdown").started);
    EXPECT_EQ(component<Timer>("/UI/Countdown").time, 0.0f);
    EXPECT_FALSE(object("/UI/TimerPanel").activeSelf());
    EXPECT_TRUE(object("/UI/TimeUp").activeSelf());
    object("/UI/Countdown").setActive(false);
    object("/UI/Countdown").setActive(true);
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
    step(119);
    EXPECT_FALSE(object("/UI/GameOver").activeSelf());
    step(2);
    EXPECT_TRUE(object("/UI/GameOver").activeSelf());
    EXPECT_TRUE(bt::InputKit::gameInputBlocked()); // a press on the menu must not also fire
}

TEST_F(GameMenuTest, ThePauseKeyOpensAndClosesThePausePanelAndFreezesTime)
{
    bt::Input& input = world->system<bt::Input>();
    const auto pressEscape = [&] {
        std::string error;
        std::optional<bt::InputScript> script = bt::InputScript::parse("1 key escape\n", error);
        ASSERT_TRUE(script) << error;
        input.play(std::move(*script));
        step(2); // down in the first frame, up in the next
    };
    pressEscape();
    EXPECT_TRUE(object("/UI/Pause").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
    EXPECT_TRUE(bt::InputKit::gameInputBlocked());
    pressEscape();
    EXPECT_FALSE(object("/UI/Pause").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
    EXPECT_FALSE(bt::InputKit::gameInputBlocked());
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
        ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "town"));
        world->runPendingStarts();
        bt::SavedSettings::setInt("SavePoint", 7);
        bt::Time::setTimeScale(Constants::FREEZE_TIME);
        GameMenu probe; // the handlers read nothing of the scene's own menu
        (probe.*c.press)();
        EXPECT_EQ(bt::Time::timeScale(), 1.0f);
        EXPECT_EQ(bt::SavedSettings::getInt("SavePoint", -1), c.resetsSavePoint ? 0 : 7);
        step(1);
        EXPECT_EQ(bt::SceneManager::currentSceneName(), c.scene);
    }
}
} // namespace
} // namespace game
