/*
 * Shows the control bindings on a menu page and lets the player replace them by pressing a new
 * input. OnBtnBind opens a wait by storing the action's index in _capturing; onUpdate then polls
 * the devices through captureFromDevices until an input is accepted, Escape is pressed or the page
 * is hidden. Bindings are written through Controls and read back through PlayerControls, so
 * refresh rebuilds the labels after a change. Other code can ask takesKeysNow whether the menu is
 * claiming input.
 */
#include "game/options/ControlsMenu.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/Controls.h"
#include "game/options/TiltSteering.h"

#include <algorithm>
#include <type_traits>

namespace game
{
namespace
{
// A null label is skipped, so a page may leave out a text.
void show(bt::Text* label, const std::string& text)
{
    if (label)
    {
        label->text = text;
    }
}

// Null for an index outside the list. The pointer refers into the list itself, which lets
// sharedWith recognise an action by its address.
const ControlAction* actionAt(int index)
{
    const std::vector<ControlAction>& all = Controls::actions();
    return index >= 0 && index < static_cast<int>(all.size()) ? &all[static_cast<size_t>(index)] : nullptr;
}
} // namespace

BT_REGISTER_COMPONENT(ControlsMenu)

void ControlsMenu::describe(bt::TypeBuilder<ControlsMenu>& t)
{
    t.field("page", &ControlsMenu::page)
        .field("hint", &ControlsMenu::hint)
        .field("tiltLabel", &ControlsMenu::tiltLabel)
        .field("tiltButton", &ControlsMenu::tiltButton)
        .method("OnBtnBind", &ControlsMenu::OnBtnBind)
        .method("OnBtnReset", &ControlsMenu::OnBtnReset)
        .method("OnBtnTilt", &ControlsMenu::OnBtnTilt)
        .method("OnBtnOpen", &ControlsMenu::OnBtnOpen);
}

void ControlsMenu::onCreate()
{
    // The player's controls count from the scene's first frame.
    if (PlayerControls* c = PlayerControls::find())
    {
        c->apply();
    }
}

std::string ControlsMenu::rowText(int index)
{
    const ControlAction* a = actionAt(index);
    const PlayerControls* controls = PlayerControls::find();
    if (!a || !controls)
    {
        return "";
    }
    std::string text = a->label + ": " + controls->keyLabel(*a);
    // Only actions with a pad slot get the second part, as in "Jump: Space  (pad A)".
    if (a->padSlot)
    {
        text += "  (pad " + controls->padLabel(*a) + ")";
    }
    return text;
}

void ControlsMenu::showHint(const std::string& text) { show(hint.get(), text); }

void ControlsMenu::refresh()
{
    bt::SceneObject* p = page.get();
    for (int i = 0; p && i < static_cast<int>(Controls::actions().size()); ++i)
    {
        const ControlAction& a = *actionAt(i);
        // Rows are found by name: an action named Jump needs "BindJump/Label" under the page. A
        // row that isn't found is passed over.
        bt::Transform* row = p->transform().find("Bind" + a.name + "/Label");
        bt::Text* label = row ? row->object().getComponent<bt::Text>() : nullptr;
        show(label, _capturing == i ? a.label + ": press a key or a pad button ..." : rowText(i));
    }
    const bool tilt = TiltSteering::available();
    show(tiltLabel.get(), !tilt                      ? "Tilt steering: needs a tilt sensor"
                          : Controls::tiltSteering() ? "Tilt steering: on"
                                                     : "Tilt steering: off");
    if (bt::Button* b = tiltButton.get())
    {
        b->setInteractable(tilt);
    }
    // During a wait the hint belongs to the capture, which may be showing its prompt or a refusal.
    if (!_capturing)
    {
        showHint("Pick an action, then press its new key or gamepad button");
    }
}

void ControlsMenu::OnBtnBind(int index)
{
    const ControlAction* a = actionAt(index);
    if (!a)
    {
        return;
    }
    if (_capturing == index)
    {
        // The row again: with the left mouse button that is the binding, with a finger it gives up.
        const KeyInput left{bt::Key::None, bt::MouseButton::Left};
        if (bt::Input::getMouseButtonDown(static_cast<int>(bt::MouseButton::Left)) && Controls::accepts(*a, left))
        {
            Controls::setKey(*a, left);
        }
        cancelCapture();
        return;
    }
    // Picking a different row during a wait lands here too and simply moves the wait to that row.
    _capturing = index;
    _captureFrame = bt::Time::frameCount();
    // Triggers are analog, so their state is noted now: one already pulled past half must be let
    // go before it counts as an answer.
    _triggerHeld = {bt::Input::padAxis(bt::GamepadAxis::LeftTrigger) > 0.5f,
                    bt::Input::padAxis(bt::GamepadAxis::RightTrigger) > 0.5f};
    refresh();
    showHint(a->kind == ControlAction::Kind::Button
                 ? "Press a key, mouse button or gamepad button for " + a->label + " (Esc: cancel)"
                 : "Press a key for " + a->label + " (Esc: cancel)");
}

bool ControlsMenu::takesKeysNow(const bt::World& world)
{
    for (const ControlsMenu* m : world.findObjectsOfType<ControlsMenu>())
    {
        // The frame that ended a wait still counts, since the key that ended it still reads as
        // pressed. A wait ended on frame 500 gives true on 500 and false on 501; an end frame of 0
        // means none was recorded.
        if (m->_capturing || (m->_endFrame != 0 && m->_endFrame == bt::Time::frameCount()))
        {
            return true;
        }
    }
    return false;
}

void ControlsMenu::cancelCapture()
{
    // With no wait open the end frame stays as it was, so a stray call claims no input.
    if (_capturing)
    {
        _endFrame = bt::Time::frameCount();
    }
    _capturing.reset();
    refresh();
}

void ControlsMenu::OnBtnReset()
{
    _capturing.reset();
    Controls::reset();
    refresh();
}

void ControlsMenu::OnBtnTilt()
{
    if (!TiltSteering::available())
    {
        return;
    }
    Controls::setTiltSteering(!Controls::tiltSteering());
    // The option is flipped first, so each component refreshes against the new value.
    for (TiltSteering* t : world().findObjectsOfType<TiltSteering>())
    {
        t->refreshOption();
    }
    refresh();
}

// Tries keys, mouse buttons, pad buttons and triggers in that order, and returns true at the first
// one accepted. The caller must have a wait open, because _capturing is dereferenced unchecked.
bool ControlsMenu::captureFromDevices()
{
    const ControlAction& a = *actionAt(*_capturing);
    const bt::Input* in = bt::Input::find();
    if (!in)
    {
        return false;
    }
    const auto offer = [this, &a](const auto& input)
    {
        // A refused input returns false, so the search goes on and the wait stays open.
        if (Controls::reserved(input))
        {
            showHint("That one pauses the game; pick another for " + a.label);
            return false;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, KeyInput>)
        {
            return Controls::setKey(a, input);
        }
        else
        {
            return Controls::setPad(a, input);
        }
    };
    for (int k = 1; k < bt::KEY_COUNT; ++k)
    {
        if (in->keys().down(k) && offer(KeyInput{static_cast<bt::Key>(k), std::nullopt}))
        {
            return true;
        }
    }
    // The left button presses the page's buttons: it binds by clicking the row itself (OnBtnBind).
    for (int m = 1; m < bt::MOUSE_BUTTON_COUNT; ++m)
    {
        if (in->mouseButtons().down(m) && offer(KeyInput{bt::Key::None, static_cast<bt::MouseButton>(m)}))
        {
            return true;
        }
    }
    for (int p = 0; p < bt::GAMEPAD_BUTTON_COUNT; ++p)
    {
        if (in->padButtons().down(p) && offer(PadInput{static_cast<bt::GamepadButton>(p), std::nullopt}))
        {
            return true;
        }
    }
    const bt::GamepadAxis triggers[] = {bt::GamepadAxis::LeftTrigger, bt::GamepadAxis::RightTrigger};
    for (size_t t = 0; t < 2; ++t)
    {
        const bool held = in->pad(triggers[t]) > 0.5f;
        // Only the crossing counts: a trigger held at 0.8 since the wait opened is ignored, and
        // after dropping to 0.2 a pull to 0.7 is offered.
        const bool pulled = held && !_triggerHeld[t];
        _triggerHeld[t] = held;
        if (pulled && offer(PadInput{std::nullopt, triggers[t]}))
        {
            return true;
        }
    }
    return false;
}

void ControlsMenu::onUpdate()
{
    if (!_capturing)
    {
        return;
    }
    const bt::SceneObject* p = page.get();
    if (p && !p->activeInHierarchy())
    {
        cancelCapture(); // the page was left while waiting
        return;
    }
    if (bt::Time::frameCount() <= _captureFrame)
    {
        return; // the press that opened the wait is not the answer
    }
    if (bt::Input::getKeyDown(bt::Key::Escape))
    {
        cancelCapture();
        return;
    }
    // Copied because cancelCapture empties _capturing before sharedWith needs the index.
    const int index = *_capturing;
    if (captureFromDevices())
    {
        cancelCapture();
        // Must follow cancelCapture, whose refresh writes the default hint and would overwrite
        // this one.
        showHint(sharedWith(index));
    }
}

std::string ControlsMenu::sharedWith(int index)
{
    const ControlAction* a = actionAt(index);
    const PlayerControls* controls = PlayerControls::find();
    if (!a || !controls)
    {
        return "";
    }
    // Keys may well do two things (Space jumps on foot and brakes hard in the car); say so.
    std::string others;
    for (const ControlAction& other : Controls::actions())
    {
        if (&other == a)
        {
            continue;
        }
        bool shared = false;
        for (const KeyInput& k : controls->keys(*a))
        {
            const std::vector<KeyInput> theirs = controls->keys(other);
            shared = shared || std::find(theirs.begin(), theirs.end(), k) != theirs.end();
        }
        // An action without a pad slot contributes an empty list, so it can't match through the
        // pad.
        for (const PadInput& p : a->padSlot ? controls->pads(*a) : std::vector<PadInput>{})
        {
            const std::vector<PadInput> theirs = other.padSlot ? controls->pads(other) : std::vector<PadInput>{};
            shared = shared || std::find(theirs.begin(), theirs.end(), p) != theirs.end();
        }
        if (shared)
        {
            // Labels are joined by commas, giving for example "Jump: done; the same input also
            // does Brake, Horn".
            others += (others.empty() ? "" : ", ") + other.label;
        }
    }
    return others.empty() ? a->label + ": done" : a->label + ": done; the same input also does " + others;
}
} // namespace game
