/*
 * Checks that active InputBlocker components hide held keys and buttons from the game, that
 * several of them add up, and that letting go causes no false press. A script holds the same input
 * throughout, so any change in what is read comes from the blockers.
 */
#include "engine/input/Input.h"
#include "kits/input/InputKit.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
class InputBlockerTest : public SceneFixture
{
protected:
    InputBlockerTest() { InputKit::install(*world); }
    void play(const std::string& text)
    {
        std::string error;
        auto s = InputScript::parse(text, error);
        ASSERT_TRUE(s) << error;
        Input::playScript(*s);
    }
};

TEST_F(InputBlockerTest, WhileAMenuCoversTheGameTheGameReadsNoAxesOrButtonsAndNothingJumpsAfter)
{
    load(R"({"objects": [{"name": "Pause", "active": false, "components": [{"type": "InputBlocker"}]},
                         {"name": "Dialog", "active": false, "components": [{"type": "InputBlocker"}]}]})");
    // Ten frames cover all the steps below, so nothing is released by the script itself.
    play("1-10 key w\n1-10 button Fire\n");
    step(1);
    EXPECT_EQ(InputKit::getAxis("Vertical"), 1.0f);
    EXPECT_TRUE(InputKit::getButtonDown("Fire"));

    object("/Pause").setActive(true);
    object("/Dialog").setActive(true);
    step(1);
    EXPECT_TRUE(InputKit::gameInputBlocked());
    EXPECT_EQ(InputKit::getAxis("Vertical"), 0.0f);
    EXPECT_FALSE(InputKit::getButton("Fire"));
    object("/Pause").setActive(false); // one blocker left
    step(1);
    EXPECT_FALSE(InputKit::getButton("Fire"));
    // Destroying a blocker must lift its block just as switching it off does, or the game would
    // stay deaf after a dialog is gone.
    world->destroyNow(object("/Dialog"));
    step(1);
    EXPECT_FALSE(InputKit::gameInputBlocked());
    EXPECT_TRUE(InputKit::getButton("Fire"));
    EXPECT_FALSE(InputKit::getButtonDown("Fire")); // held all along: no new press appears
}
} // namespace
} // namespace bt::test
