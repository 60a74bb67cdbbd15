// The controls page of the real scenes: chosen in the main menu, in force in the game.
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/Controls.h"
#include "kits/input/InputKit.h"
#include "tests/game/GameProjectFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Drives the real scenes through their buttons and scripted keys, so a choice has to travel from
// the menu page through the stored bindings to the input the game reads.
class ControlsEverywhereTest : public test::GameProjectFixture
{
protected:
    void key(const std::string& name)
    {
        // The script's leading 1 is the frame of the press, and the single step plays that frame.
        // On return the key still counts as held, so callers can read the button at once and must
        // step on before the next press.
        std::string error;
        auto s = bt::InputScript::parse("1 key " + name, error);
        ASSERT_TRUE(s) << error;
        bt::Input::playScript(*s);
        step();
    }
};

TEST_F(ControlsEverywhereTest, AKeyChosenInTheMainMenuIsTheGamesKeyAndThePausePageShowsIt)
{
    // The settings outlast the change of scene: what is bound here has to be found again after the
    // town is loaded.
    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "MainMenu"));
    step(2);
    press("/UI/Options");
    press("/UI/OptionsPanel/Controls");
    ASSERT_TRUE(object("/UI/ControlsPanel").activeSelf());
    EXPECT_FALSE(object("/UI/OptionsPanel").activeSelf());
    EXPECT_EQ(label("/UI/ControlsPanel/BindJump"), "Jump: Space  (pad A)");
    press("/UI/ControlsPanel/BindJump");
    key("g");
    // Only the key half of the row changes; the pad button stays as it was.
    EXPECT_EQ(label("/UI/ControlsPanel/BindJump"), "Jump: G  (pad A)");
    press("/UI/ControlsPanel/Back");
    EXPECT_TRUE(object("/UI/OptionsPanel").activeSelf());

    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "town"));
    step(2);
    // G is pressed in a scene that never saw the binding being made, so a held Jump proves that
    // the choice was carried over.
    key("g");
    EXPECT_TRUE(bt::InputKit::getButton("Jump"));
    step(2);
    key("space");
    EXPECT_FALSE(bt::InputKit::getButton("Jump")) << "Space no longer jumps";
    step(2);
    press("/UI/PauseButton");
    press("/UI/PausePanel/Options");
    press("/UI/OptionsPanel/Controls");
    EXPECT_EQ(label("/UI/ControlsPanel/BindJump"), "Jump: G  (pad A)");
    // Escape and P answer the page's wait, they do not work the pause menu meanwhile.
    press("/UI/ControlsPanel/BindJump");
    // P is refused as a binding and the row goes on waiting. The following Escape ends the wait
    // without changing the binding, and neither key may bring the pause panel back behind the
    // page.
    key("p");
    EXPECT_FALSE(object("/UI/PausePanel").activeSelf());
    key("escape");
    EXPECT_FALSE(object("/UI/PausePanel").activeSelf());
    EXPECT_TRUE(object("/UI/ControlsPanel").activeSelf());
    EXPECT_EQ(label("/UI/ControlsPanel/BindJump"), "Jump: G  (pad A)");
    press("/UI/ControlsPanel/Reset");
    EXPECT_EQ(label("/UI/ControlsPanel/BindJump"), "Jump: Space  (pad A)");
    // Not waiting, the pause key steps back out the way the panels came in, then closes the pause.
    step(2);
    // Each Escape closes one level: controls to options, options to pause, pause to game. The
    // steps between them let one press end so that the next counts as a new one.
    key("escape");
    EXPECT_FALSE(object("/UI/ControlsPanel").activeSelf());
    EXPECT_TRUE(object("/UI/OptionsPanel").activeSelf());
    EXPECT_FALSE(object("/UI/PausePanel").activeSelf());
    step(2);
    key("escape");
    EXPECT_FALSE(object("/UI/OptionsPanel").activeSelf());
    EXPECT_TRUE(object("/UI/PausePanel").activeSelf());
    step(2);
    key("escape");
    EXPECT_FALSE(object("/UI/PausePanel").activeSelf());
    // Closing the last panel must also give input back to the game, not just hide the menu.
    EXPECT_FALSE(bt::InputKit::gameInputBlocked());
}
} // namespace
} // namespace game
