/*
 * Runs the pause menu, the game-over menu that follows a death, and a countdown shown as text.
 * Pausing is nothing more than the global time scale: GameMenu sets it and shows or hides the
 * panel, and ResetOnDeath reads it to hold its menu back while the game is frozen. Both reach the
 * game-over menu through GameController::Instance, and while that menu shows, the pause key does
 * nothing. Timer stands apart and starts over each time it is enabled.
 */
#include "game/flow/GameMenu.h"

#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/common/Constants.h"
#include "game/flow/GameController.h"
#include "game/options/ControlsMenu.h"

#include <cmath>

namespace game
{
BT_REGISTER_COMPONENT(GameMenu)
BT_REGISTER_COMPONENT(ResetOnDeath)
BT_REGISTER_COMPONENT(Timer)

namespace
{
const char* const SAVE_POINT = "SavePoint";

void setActive(const bt::ObjectRef& ref, bool on)
{
    if (bt::SceneObject* o = ref.get())
    {
        o->setActive(on);
    }
}
} // namespace

void GameMenu::describe(bt::TypeBuilder<GameMenu>& t)
{
    t.field("mainMenuSceneName", &GameMenu::mainMenuSceneName, bt::SceneName{})
        .field("pausePanel", &GameMenu::pausePanel)
        .field("innerPanels", &GameMenu::innerPanels)
        .method("OnBtnPause", &GameMenu::OnBtnPause)
        .method("OnBtnContinue", &GameMenu::OnBtnContinue)
        .method("OnBtnContinueWithAds", &GameMenu::OnBtnContinueWithAds)
        .method("OnBtnNewGame", &GameMenu::OnBtnNewGame)
        .method("OnBtnMainMenu", &GameMenu::OnBtnMainMenu);
}

// Changes only the time scale; showing the panel is left to the caller, as onUpdate does for the
// key.
void GameMenu::OnBtnPause() { bt::Time::setTimeScale(Constants::FREEZE_TIME); }

void GameMenu::OnBtnContinue() { bt::Time::setTimeScale(1.0f); }

// Restarts the scene but leaves the saved SavePoint as it is, whereas OnBtnNewGame sets it to 0
// first. Without an ads manager the restart still goes ahead.
void GameMenu::OnBtnContinueWithAds()
{
    bt::Time::setTimeScale(1.0f);
    if (AdsManager* ads = AdsManager::Instance())
    {
        ads->ShowAds(Location::MissionEnd);
    }
    restartScene();
}

void GameMenu::OnBtnNewGame()
{
    bt::Time::setTimeScale(1.0f);
    bt::SavedSettings::setInt(SAVE_POINT, 0);
    if (AdsManager* ads = AdsManager::Instance())
    {
        ads->ShowAds(Location::MissionEnd);
    }
    restartScene();
}

void GameMenu::OnBtnMainMenu()
{
    // Time runs again before the load, because the pause had frozen it and nothing later in this
    // method restores it.
    bt::Time::setTimeScale(1.0f);
    bt::SavedSettings::setInt(SAVE_POINT, 0);
    bt::SceneManager::loadScene(mainMenuSceneName);
}

void GameMenu::restartScene() { bt::SceneManager::loadScene(bt::SceneManager::currentSceneIndex()); }

void GameMenu::onUpdate()
{
    const bool pressed = bt::Input::getKeyDown(bt::Key::Escape) || bt::Input::getKeyDown(bt::Key::P) ||
                         bt::Input::padButtonDown(bt::GamepadButton::Start);
    if (!pressed || bt::UiSystem::modalLayerShown() || ControlsMenu::takesKeysNow(world()))
    {
        return; // an advert on show takes the key, and so does the controls page waiting for one
    }
    const GameController* game = GameController::Instance.get();
    const bt::SceneObject* gameOver = game ? game->gameOverMenu.get() : nullptr;
    bt::SceneObject* panel = pausePanel.get();
    if (!panel || (gameOver && gameOver->activeInHierarchy()))
    {
        return;
    }
    // An open inner panel takes the press before the pause panel does. The first one showing has
    // its "Back" child pressed as a button, and the return keeps the same press from also resuming
    // play underneath.
    for (const bt::ObjectRef& inner : innerPanels)
    {
        const bt::SceneObject* shown = inner.get();
        if (shown && shown->activeInHierarchy())
        {
            const bt::Transform* back = shown->transform().find("Back");
            if (bt::Button* button = back ? back->object().getComponent<bt::Button>() : nullptr)
            {
                button->press();
            }
            return;
        }
    }
    // The panel's own active flag is the paused state, so the time scale and the panel must change
    // together here.
    if (panel->activeSelf())
    {
        OnBtnContinue();
        panel->setActive(false);
    }
    else
    {
        OnBtnPause();
        panel->setActive(true);
    }
}

void ResetOnDeath::describe(bt::TypeBuilder<ResetOnDeath>& t)
{
    t.field("Delay", &ResetOnDeath::Delay).method("OnDead", &ResetOnDeath::OnDead);
}

bt::Routine ResetOnDeath::OnDead()
{
    co_await bt::wait(Delay);
    // Paused in the very frame the delay ran out (the pause key is read before routines resume):
    // the menu waits for play, or it would come up over the pause panel with time frozen for good.
    co_await bt::until([] { return bt::Time::timeScale() > Constants::FREEZE_TIME; });
    // Looked up only after both waits, since the controller may have changed or gone in the
    // meantime.
    if (GameController* game = GameController::Instance.get())
    {
        setActive(game->gameOverMenu, true);
    }
}

void Timer::describe(bt::TypeBuilder<Timer>& t)
{
    t.field("timerPanel", &Timer::timerPanel)
        .field("gameOverText", &Timer::gameOverText)
        .field("started", &Timer::started)
        .field("time", &Timer::time);
}

// For example, 12.5 gives "13 ..." and 0.4 gives " ...".
std::string Timer::labelFor(float secondsLeft)
{
    // "##" rounds half away from zero and writes no digits at all for 0.
    const long whole = std::lround(secondsLeft);
    return (whole == 0 ? std::string() : std::to_string(whole)) + " ...";
}

void Timer::onStart() { text = bt::Ref<bt::Component>(getComponent<bt::Text>()); }

// Enabling overwrites started and time, so values set for them beforehand do not survive it.
void Timer::onEnable()
{
    started = true;
    time = SECONDS;
    setActive(timerPanel, true);
    setActive(gameOverText, false);
}

void Timer::onUpdate()
{
    if (!started)
    {
        return;
    }
    time -= bt::Time::deltaTime();
    if (auto* label = dynamic_cast<bt::Text*>(text.get()))
    {
        // Written before time is clamped: a 0.02 step from 0.01 leaves -0.01, which rounds to 0
        // and shows " ...".
        label->setText(labelFor(time));
    }
    if (time <= 0.0f)
    {
        // Clearing started makes the switch to the game-over text happen once per enabling.
        started = false;
        time = 0.0f;
        setActive(timerPanel, false);
        setActive(gameOverText, true);
    }
}
} // namespace game
