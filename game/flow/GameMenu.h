// The pause and game-over menus of the game scene: pause freezes game time, every other button
// sets it running first, then resumes, restarts (with an advert) or leaves for the main menu. The
// pause key (Escape, P or the gamepad's start button) opens and closes the pause panel, and steps
// back out of the panels opened from it.
#pragma once

#include "engine/core/Core.h"

#include <string>
#include <vector>

namespace game
{
class GameMenu : public bt::Component
{
    BT_COMPONENT(GameMenu, bt::Component)
public:
    std::string mainMenuSceneName = "MainMenu";
    bt::ObjectRef pausePanel; // shown by the pause key; the on-screen pause button shows it by binding
    // Panels reached from the pause panel (options, controls): while one is shown, the pause key
    // presses its "Back" button, one step back, rather than opening the pause panel over it.
    std::vector<bt::ObjectRef> innerPanels;

    static void describe(bt::TypeBuilder<GameMenu>& t);

    void OnBtnPause();
    void OnBtnContinue();
    void OnBtnContinueWithAds();
    void OnBtnNewGame();
    void OnBtnMainMenu();

    void onUpdate() override;

private:
    void restartScene();
};

// On the player's character: the game-over menu comes up Delay seconds of game time after "OnDead",
// once play runs (never over the pause panel).
class ResetOnDeath : public bt::Component
{
    BT_COMPONENT(ResetOnDeath, bt::Component)
public:
    float Delay = 3.0f;

    static void describe(bt::TypeBuilder<ResetOnDeath>& t);
    bt::Routine OnDead();
};

// A 15-second countdown shown each time its object is switched on; at 0 its panel gives way to a
// game-over text.
class Timer : public bt::Component
{
    BT_COMPONENT(Timer, bt::Component)
public:
    static constexpr float SECONDS = 15.0f;

    bt::ObjectRef timerPanel;
    bt::ObjectRef gameOverText;
    bt::Ref<bt::Component> text; // the Text widget on the same object
    bool started = false;
    float time = 0.0f;

    static void describe(bt::TypeBuilder<Timer>& t);
    // The label for a number of seconds left: the whole seconds ("##": no digits for 0), then " ...".
    static std::string labelFor(float secondsLeft);

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
};
} // namespace game
