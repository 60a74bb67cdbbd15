// The controls page of the options: one button per action showing what does it ("Jump: Space
// (pad A)"). Pressing one waits for the next key, mouse button or gamepad button and binds it to
// the action at once; Escape, or tapping the row again, gives up (clicking the row again with the
// left mouse button binds that button). "Reset controls" brings every default back. A row for tilt
// steering switches it on and off where the device has an accelerometer, and says it is not
// available elsewhere.
//
// Lives on an object that is active with the scene, so the player's controls are read and handed
// to the input kit at the scene's load; the page itself may be hidden.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Keys.h"

#include <array>
#include <optional>
#include <string>

namespace bt
{
class Button;
class Text;
} // namespace bt

namespace game
{
class ControlsMenu : public bt::Component
{
    BT_COMPONENT(ControlsMenu, bt::Component)
public:
    // The page: a "Bind<action>" button per action, each with a "Label" Text.
    bt::ObjectRef page;
    bt::Ref<bt::Text> hint;
    bt::Ref<bt::Text> tiltLabel;
    bt::Ref<bt::Button> tiltButton;

    static void describe(bt::TypeBuilder<ControlsMenu>& t);

    // The action's row was pressed (its index among Controls::actions()).
    void OnBtnBind(int index);
    void OnBtnReset();
    void OnBtnTilt();
    // The page is being opened.
    void OnBtnOpen() { refresh(); }

    // The action waiting for its new input (none when not waiting).
    std::optional<int> capturing() const { return _capturing; }
    // A page of the world is waiting for a key, or its wait ended this frame: the keys pressed now
    // are its answer, not the game's (Escape gives up the wait instead of pausing).
    static bool takesKeysNow(const bt::World& world);
    void cancelCapture();
    void refresh();
    // A row's text: "Jump: Space (pad A)".
    static std::string rowText(int index);
    // Said after binding: "Jump: done; the same input also does Get in / out" when the action
    // shares a key or pad button with others.
    static std::string sharedWith(int index);

    void onCreate() override;
    void onEnable() override { refresh(); }
    void onUpdate() override;

private:
    void showHint(const std::string& text);
    bool captureFromDevices();

    std::optional<int> _capturing;
    uint64_t _captureFrame = 0;
    uint64_t _endFrame = 0;             // the frame the last wait ended
    std::array<bool, 2> _triggerHeld{}; // left, right: a trigger binds when pulled, not while held
};
} // namespace game
