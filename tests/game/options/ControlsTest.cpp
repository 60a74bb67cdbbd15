/*
 * Follows a control binding from choice to storage to live input. Tests either call Controls
 * directly or let a waiting ControlsMenu row capture a scripted key, then look at the row's label,
 * the stored text and what the input kit reports. Settings live in memory and stay open while a
 * test replaces its world, which is how a restart is imitated. Bad stored values must give way to
 * the defaults, and refused choices must not be written.
 */
#include "game/common/Controls.h"
#include "game/options/ControlsMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kits/input/InputKit.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Looks up an action that has to exist: the result is handed out as a reference, so a misspelt
// name is a mistake in the test.
const ControlAction& act(const char* name)
{
    const ControlAction* a = Controls::action(name);
    EXPECT_NE(a, nullptr) << name;
    return *a;
}

// The menu names a row by its place in Controls::actions(), so the index is looked up by name and
// tests do not depend on the table's order. An unknown name records a failure and gives -1, which
// is no valid row.
int indexOf(const char* name)
{
    const auto& all = Controls::actions();
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (all[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << name;
    return -1;
}

// The controls page with two of its rows, as the scene generator lays it out.
const char* SCENE = R"({"objects": [
  {"name": "Page", "children": [
    {"name": "BindJump", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
    {"name": "BindForward", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
    {"name": "Hint", "components": [{"type": "Text"}]},
    {"name": "Tilt", "components": [{"type": "Button"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
  {"name": "Menu", "components": [{"type": "ControlsMenu", "page": "/Page", "hint": "/Page/Hint:Text",
    "tiltLabel": "/Page/Tilt/Label:Text", "tiltButton": "/Page/Tilt:Button"}]}]})";

class ControlsTest : public bt::test::SceneFixture
{
protected:
    // The store is opened before a test loads its scene, because the page reads the bindings when
    // it starts. Being in memory, it begins empty for each test.
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override { bt::SavedSettings::close(); }
    void start()
    {
        load(SCENE);
        step();
    }
    // A fresh world loading the page, as after a restart of the game.
    void restart()
    {
        // The old world is destroyed before the new one is made, so the two never overlap. The
        // settings stay open, as they would stay on disk.
        world.reset();
        world = std::make_unique<bt::World>();
        start();
    }
    // The number of frames must cover the last event of the script. A test that wants to see a key
    // held passes fewer, as with "1-2 key i" and 1 frame, and steps through the rest afterwards.
    void play(const std::string& text, int frames = 3)
    {
        std::string error;
        auto s = bt::InputScript::parse(text, error);
        ASSERT_TRUE(s) << error;
        bt::Input::playScript(*s);
        step(frames);
    }
    ControlsMenu& menu() { return component<ControlsMenu>("/Menu"); }
    std::string label(const char* path) { return component<bt::Text>(path).text; }
    // Whether the key, pressed in the next frame, holds the kit's button.
    bool keyHolds(const std::string& key, const char* button)
    {
        bool held = false;
        std::string error;
        auto s = bt::InputScript::parse("1 key " + key, error);
        EXPECT_TRUE(s) << error;
        bt::Input::playScript(*s);
        step();
        // Read after the first frame, while the key is down; the two steps that follow release it,
        // so one call does not leak into the next.
        held = bt::InputKit::getButton(button);
        step(2);
        return held;
    }
};

TEST_F(ControlsTest, ChosenKeysAndPadButtonsAreKeptAppliedAtOnceAndReadAtTheNextStart)
{
    start();
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: Space  (pad A)");
    EXPECT_EQ(label("/Page/BindForward/Label"), "Forward: W / Up");
    EXPECT_TRUE(keyHolds("space", "Jump"));

    // These go straight to Controls, not through the page, so the checks below show that a set
    // value reaches the input kit without a reload.
    ASSERT_TRUE(Controls::setKey(act("Jump"), *KeyInput::parse("G")));
    ASSERT_TRUE(Controls::setPad(act("Jump"), *PadInput::parse("rightshoulder")));
    ASSERT_TRUE(Controls::setKey(act("Forward"), *KeyInput::parse("I")));
    EXPECT_TRUE(keyHolds("g", "Jump")) << "applied at once";
    EXPECT_FALSE(keyHolds("space", "Jump")) << "the old key no longer jumps";
    EXPECT_EQ(bt::SavedSettings::getString("Options.Bind.Jump.Key"), "G");
    EXPECT_EQ(bt::SavedSettings::getString("Options.Bind.Jump.Pad"), "rightshoulder");

    restart();
    // The stored name and the shown name differ: "rightshoulder" is kept, "RB" is what the player
    // reads.
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: G  (pad RB)");
    EXPECT_EQ(label("/Page/BindForward/Label"), "Forward: I");
    EXPECT_TRUE(keyHolds("g", "Jump"));
    play("1-2 key i", 1);
    EXPECT_EQ(bt::InputKit::getAxis("Vertical"), 1.0f);
    step(3);
    play("1-2 key w", 1);
    EXPECT_EQ(bt::InputKit::getAxis("Vertical"), 0.0f) << "W was the forward key it replaced";
    step(3);
    play("1 pad rightshoulder", 1);
    EXPECT_TRUE(bt::InputKit::getButton("Jump"));
    step(3);

    // Mouse buttons are kept too, and a trigger stands for a button.
    ASSERT_TRUE(Controls::setKey(act("Reload"), *KeyInput::parse("Mouse Middle")));
    ASSERT_TRUE(Controls::setPad(act("Reload"), *PadInput::parse("lefttrigger")));
    const bt::InputBindings now = Controls::bindings();
    const bt::ButtonBinding* reload = now.button("Reload");
    ASSERT_NE(reload, nullptr);
    // A choice fills one kind of input and empties the other. With the middle mouse button no key
    // is left, and with a trigger no pad button, so the defaults cannot linger beside the choice.
    EXPECT_TRUE(reload->keys.empty());
    EXPECT_EQ(reload->mouseButtons, std::vector<bt::MouseButton>{bt::MouseButton::Middle});
    EXPECT_TRUE(reload->padButtons.empty());
    EXPECT_EQ(reload->padTrigger, bt::GamepadAxis::LeftTrigger);

    menu().OnBtnReset();
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: Space  (pad A)");
    EXPECT_TRUE(keyHolds("space", "Jump"));
    // Reset removes the entries instead of storing the defaults, so a reset action reads like one
    // that was never chosen.
    EXPECT_FALSE(bt::SavedSettings::hasKey("Options.Bind.Jump.Key"));
    EXPECT_FALSE(bt::SavedSettings::hasKey("Options.Bind.Reload.Pad"));
}

TEST_F(ControlsTest, StoredNonsenseFallsBackToTheDefaultWithALineNamingTheKey)
{
    struct Case
    {
        const char* action;
        const char* slot; // "Key" or "Pad"
        const char* stored;
    };
    const Case cases[] = {
        {"Jump", "Key", ""},              // empty
        {"Jump", "Key", "Hyperspace"},    // no such key
        {"Jump", "Key", "Mouse Sixth"},   // no such mouse button
        {"Jump", "Key", "Escape"},        // pauses the game
        {"Jump", "Key", "P"},             // pauses too
        {"Forward", "Key", "Mouse Left"}, // a direction takes keys only
        {"Jump", "Pad", "start"},         // pauses
        {"Jump", "Pad", "leftx"},         // a stick is no button
        {"Jump", "Pad", "z"},             // no such button
        {"Forward", "Pad", "a"},          // directions keep the stick
    };
    for (const Case& c : cases)
    {
        // Starting from an empty store leaves exactly one bad entry per case, which is what lets
        // the test demand exactly one error.
        bt::SavedSettings::deleteAll();
        const std::string key = std::string("Options.Bind.") + c.action + "." + c.slot;
        bt::SavedSettings::setString(key, c.stored);
        // Capturing starts after the write, so only what the reading logs is counted.
        bt::LogCapture log;
        const bt::InputBindings b = Controls::bindings();
        EXPECT_EQ(log.errorCount(), 1) << key << " = " << c.stored;
        EXPECT_NE(log.text().find(key), std::string::npos) << log.text();
        const bt::InputBindings defaults = bt::InputBindings::defaults();
        if (std::string(c.action) == "Jump")
        {
            EXPECT_EQ(b.button("Jump")->keys, defaults.button("Jump")->keys) << c.stored;
            EXPECT_EQ(b.button("Jump")->padButtons, defaults.button("Jump")->padButtons) << c.stored;
        }
        else
        {
            // Forward is the positive half of the Vertical axis, so its default keys are looked
            // for there and not in a button.
            EXPECT_EQ(b.axis("Vertical")->positiveKeys, defaults.axis("Vertical")->positiveKeys) << c.stored;
        }
    }
    // Stored with another type than text, the value reads as nothing.
    bt::SavedSettings::deleteAll();
    // An integer under a key that should hold text must neither be converted nor pass silently:
    // there is no stored key, and the log names the entry.
    bt::SavedSettings::setInt("Options.Bind.Jump.Key", 7);
    bt::LogCapture log;
    EXPECT_FALSE(Controls::storedKey(act("Jump")));
    EXPECT_NE(log.text().find("Options.Bind.Jump.Key"), std::string::npos);
    // The menu refuses what storage would refuse.
    EXPECT_FALSE(Controls::setKey(act("Forward"), KeyInput{bt::Key::None, bt::MouseButton::Left}));
    // A KeyInput carries either a key or a mouse button: here Escape with no mouse button, above
    // Key::None with the left one.
    EXPECT_FALSE(Controls::setKey(act("Jump"), KeyInput{bt::Key::Escape, std::nullopt}));
    EXPECT_FALSE(Controls::setPad(act("Brake"), PadInput{bt::GamepadButton::A, std::nullopt}));
    // A refused choice leaves no trace in the store, so the next start has nothing to reject.
    EXPECT_FALSE(bt::SavedSettings::hasKey("Options.Bind.Forward.Key"));
}

TEST_F(ControlsTest, TheChosenRowTakesTheNextKeyOrPadButtonAndEscapeGivesUp)
{
    start();
    const int jump = indexOf("Jump");
    // From here the row waits, and its label turns into a prompt until an input is accepted or the
    // wait is given up.
    menu().OnBtnBind(jump);
    EXPECT_EQ(menu().capturing(), jump);
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: press a key or a pad button ...");
    // P pauses the game: refused, still waiting.
    play("1 key p");
    EXPECT_EQ(menu().capturing(), jump);
    EXPECT_NE(label("/Page/Hint").find("pauses"), std::string::npos);
    play("1 key k");
    EXPECT_FALSE(menu().capturing());
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: K  (pad A)");
    // Taking the key stores it at once; there is no separate saving step.
    EXPECT_EQ(bt::SavedSettings::getString("Options.Bind.Jump.Key"), "K");

    EXPECT_EQ(label("/Page/Hint"), "Jump: done");

    menu().OnBtnBind(jump);
    // A pad button changes only the pad half of the row, so K stays. Sharing a button with another
    // action is allowed, but the hint names the other action.
    play("1 pad y");
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: K  (pad Y)");
    EXPECT_EQ(label("/Page/Hint"), "Jump: done; the same input also does Get in / out") << "both on pad Y";

    // A direction ignores pad buttons and mouse buttons and takes the key.
    const int forward = indexOf("Forward");
    menu().OnBtnBind(forward);
    // The pad button in frame 1 and the mouse button in frame 2 must leave the row waiting, so
    // that Up in frame 4 is the input it takes. Five frames are played because the default three
    // would end too early.
    play("1 pad x\n2 mousebutton right\n4 key up", 5);
    EXPECT_EQ(label("/Page/BindForward/Label"), "Forward: Up");

    menu().OnBtnBind(jump);
    play("1 key escape");
    EXPECT_FALSE(menu().capturing());
    EXPECT_EQ(label("/Page/BindJump/Label"), "Jump: K  (pad Y)");

    // Leaving the page while waiting gives up too.
    menu().OnBtnBind(jump);
    object("/Page").setActive(false);
    // The menu needs a frame with the page hidden to notice it and drop the wait. If the wait
    // outlived the page, the L pressed later would replace K.
    step();
    EXPECT_FALSE(menu().capturing());
    object("/Page").setActive(true);
    step();
    play("1 key l");
    EXPECT_EQ(bt::SavedSettings::getString("Options.Bind.Jump.Key"), "K");
}
} // namespace
} // namespace game
