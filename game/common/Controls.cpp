/*
 * Lets the player's saved key and pad choices replace the default input bindings. A choice is
 * checked, saved as text under a key made from the action's name, and then the live PlayerControls
 * rebuilds its bindings from the defaults plus the saved texts and hands them to the input kit.
 * Saved texts are checked again on reading, so an unusable one leaves the default in place.
 * PlayerControls also remembers which actions have a remapped key, because labels and prompts
 * treat those differently. Saving must come before applying, since applying reads the settings
 * afresh.
 */
#include "game/common/Controls.h"

#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"
#include "game/common/StoredOption.h"
#include "kits/input/InputKitSystem.h"
#include "kits/vehicle/VehicleKitSettings.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace game
{
namespace
{
using Kind = ControlAction::Kind;

// Indexed by the button's enum value, so the order must follow bt::MouseButton. The words also end
// up in saved settings through KeyInput::name and have to be readable by mouseButtonFromName once
// lower-cased.
constexpr std::array<const char*, bt::MOUSE_BUTTON_COUNT> MOUSE_LABELS{"Left", "Right", "Middle", "Back", "Forward"};
// The spellings PadInput::name saves, in the order of bt::GamepadButton's values. PadInput::parse
// reads them back through gamepadButtonFromName, so they must stay names the engine knows.
constexpr std::array<const char*, bt::GAMEPAD_BUTTON_COUNT> PAD_NAMES{"a",
                                                                      "b",
                                                                      "x",
                                                                      "y",
                                                                      "back",
                                                                      "guide",
                                                                      "start",
                                                                      "leftstick",
                                                                      "rightstick",
                                                                      "leftshoulder",
                                                                      "rightshoulder",
                                                                      "dpup",
                                                                      "dpdown",
                                                                      "dpleft",
                                                                      "dpright"};
// For display only, never saved, so the wording is free, but the order must match PAD_NAMES.
constexpr std::array<const char*, bt::GAMEPAD_BUTTON_COUNT> PAD_LABELS{
    "A",  "B",  "X",  "Y",        "Back",       "Guide",      "Start",      "LS",
    "RS", "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};

std::string lower(std::string_view s)
{
    std::string out(s);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The action's button binding (none for an axis action); const or not as the bindings are.
template <class Bindings> auto buttonOf(Bindings& b, const ControlAction& a)
{
    auto it = std::find_if(b.buttons.begin(), b.buttons.end(), [&a](const auto& x) { return x.name == a.input; });
    // The kind is tested as well as the name, so an axis action gets null even if a button shares
    // its input name.
    return a.kind == Kind::Button && it != b.buttons.end() ? &*it : nullptr;
}

// The keys of the action's direction of its axis (none for a button action).
template <class Bindings> auto axisKeys(Bindings& b, const ControlAction& a)
{
    auto it = std::find_if(b.axes.begin(), b.axes.end(), [&a](const auto& x) { return x.name == a.input; });
    // The pointer type follows the constness of b: layOver gets lists it can overwrite, keysOf
    // gets read-only ones.
    decltype(&it->positiveKeys) keys = nullptr;
    if (a.kind != Kind::Button && it != b.axes.end())
    {
        keys = a.kind == Kind::AxisPositive ? &it->positiveKeys : &it->negativeKeys;
    }
    return keys;
}

// The order of the result matters: promptKey shows the first entry. The two branches exclude each
// other, as an action is either a button or one direction of an axis.
std::vector<KeyInput> keysOf(const bt::InputBindings& b, const ControlAction& a)
{
    std::vector<KeyInput> out;
    if (const std::vector<bt::Key>* keys = axisKeys(b, a))
    {
        for (bt::Key k : *keys)
        {
            out.push_back({k, std::nullopt});
        }
    }
    if (const bt::ButtonBinding* button = buttonOf(b, a))
    {
        for (bt::Key k : button->keys)
        {
            out.push_back({k, std::nullopt});
        }
        for (bt::MouseButton m : button->mouseButtons)
        {
            // A mouse input carries Key::None; readers test the mouse field first.
            out.push_back({bt::Key::None, m});
        }
    }
    return out;
}

// Buttons come first and the single trigger last; an axis action yields an empty list.
std::vector<PadInput> padsOf(const bt::InputBindings& b, const ControlAction& a)
{
    std::vector<PadInput> out;
    if (const bt::ButtonBinding* button = buttonOf(b, a))
    {
        for (bt::GamepadButton p : button->padButtons)
        {
            out.push_back({p, std::nullopt});
        }
        if (button->padTrigger)
        {
            out.push_back({std::nullopt, button->padTrigger});
        }
    }
    return out;
}

// Two inputs named W and Up give "W / Up", and an empty list gives "-". The member pointer picks
// the text, so the same code serves key names and pad labels.
template <class T> std::string joined(const std::vector<T>& inputs, std::string (T::*show)() const)
{
    std::string out;
    for (const T& i : inputs)
    {
        out += (out.empty() ? "" : " / ") + (i.*show)();
    }
    return out.empty() ? "-" : out;
}

using StoredOption::refused;

// The get-in key of the vehicle kit comes first among the defaults of getting in.
std::vector<KeyInput> withKitKey(const ControlAction& a, std::vector<KeyInput> keys)
{
    if (a.input != "InOutCar")
    {
        return keys;
    }
    const KeyInput kit{bt::VehicleKitSettings::get().enterExitKeyCode(), std::nullopt};
    if (kit.valid())
    {
        // Erased before it is inserted, so it isn't listed twice: with kit key F, the list E, F
        // becomes F, E.
        std::erase(keys, kit);
        keys.insert(keys.begin(), kit);
    }
    return keys;
}

// Starts from fresh defaults on each call, so a deleted choice falls back by itself. The names of
// actions with an accepted stored key are appended to remapped, which may be null; pad choices
// aren't recorded there.
bt::InputBindings layOver(std::vector<std::string>* remapped)
{
    bt::InputBindings b = bt::InputBindings::defaults();
    for (const ControlAction& a : Controls::actions())
    {
        if (const std::optional<KeyInput> k = Controls::storedKey(a))
        {
            if (remapped)
            {
                remapped->push_back(a.name);
            }
            // Replaces the keys of one direction only: remapping "Left" changes the negative keys
            // of "Horizontal" and leaves those of "Right" alone.
            if (std::vector<bt::Key>* keys = axisKeys(b, a))
            {
                *keys = {k->key};
            }
            else if (bt::ButtonBinding* button = buttonOf(b, a))
            {
                // Both lists are emptied, so moving an action from a mouse button to a key leaves
                // no old input behind. Its pad inputs stay.
                button->keys.clear();
                button->mouseButtons.clear();
                if (k->mouse)
                {
                    button->mouseButtons.push_back(*k->mouse);
                }
                else
                {
                    button->keys.push_back(k->key);
                }
            }
        }
        if (const std::optional<PadInput> p = Controls::storedPad(a))
        {
            if (bt::ButtonBinding* button = buttonOf(b, a))
            {
                button->padButtons.clear();
                if (p->button)
                {
                    button->padButtons.push_back(*p->button);
                }
                // Assigned even when empty: choosing a pad button thereby removes a default
                // trigger.
                button->padTrigger = p->trigger;
            }
        }
    }
    return b;
}
} // namespace

// Serves both as the label and as the text setKey saves, so parse has to understand whatever this
// returns.
std::string KeyInput::name() const
{
    if (mouse)
    {
        return std::string("Mouse ") + MOUSE_LABELS[static_cast<size_t>(*mouse)];
    }
    return bt::keyName(key);
}

// Case is ignored: "Mouse Left" becomes "mouse left", and the part after the six-character prefix,
// "left", is looked up. A text with that prefix is never tried as a key name.
std::optional<KeyInput> KeyInput::parse(std::string_view text)
{
    const std::string t = lower(text);
    if (t.rfind("mouse ", 0) == 0)
    {
        bt::MouseButton m{};
        if (bt::mouseButtonFromName(t.substr(6), m))
        {
            return KeyInput{bt::Key::None, m};
        }
        return std::nullopt;
    }
    const bt::Key k = t.empty() ? bt::Key::None : bt::keyFromName(t);
    if (k == bt::Key::None)
    {
        return std::nullopt;
    }
    return KeyInput{k, std::nullopt};
}

// The saved form, empty when neither field is set; label gives the form shown to the player.
std::string PadInput::name() const
{
    if (button)
    {
        return PAD_NAMES[static_cast<size_t>(*button)];
    }
    if (trigger)
    {
        // Any axis but the left trigger would read as the right one; parse lets only these two
        // through.
        return *trigger == bt::GamepadAxis::LeftTrigger ? "lefttrigger" : "righttrigger";
    }
    return "";
}

std::string PadInput::label() const
{
    if (button)
    {
        return PAD_LABELS[static_cast<size_t>(*button)];
    }
    if (trigger)
    {
        return *trigger == bt::GamepadAxis::LeftTrigger ? "LT" : "RT";
    }
    return "";
}

std::optional<PadInput> PadInput::parse(std::string_view text)
{
    bt::GamepadButton b{};
    if (bt::gamepadButtonFromName(text, b))
    {
        return PadInput{b, std::nullopt};
    }
    bt::GamepadAxis axis{};
    if (bt::gamepadAxisFromName(text, axis) &&
        (axis == bt::GamepadAxis::LeftTrigger || axis == bt::GamepadAxis::RightTrigger))
    {
        return PadInput{std::nullopt, axis}; // sticks are no buttons
    }
    return std::nullopt;
}

namespace Controls
{
// The name is part of the saved key, so renaming an entry orphans the player's stored choice. An
// axis takes two entries where both directions can be remapped, as with "Forward" and "Back" on
// "Vertical". The last field says whether the action takes a pad choice, which only the button
// actions do.
const std::vector<ControlAction>& actions()
{
    static const std::vector<ControlAction> all = {
        {"Forward", "Forward", Kind::AxisPositive, "Vertical", false},
        {"Back", "Back", Kind::AxisNegative, "Vertical", false},
        {"Left", "Left / steer left", Kind::AxisNegative, "Horizontal", false},
        {"Right", "Right / steer right", Kind::AxisPositive, "Horizontal", false},
        {"Gas", "Accelerate", Kind::AxisPositive, "Throttle", false},
        {"Brake", "Brake / reverse", Kind::AxisPositive, "Brake", false},
        {"Fire", "Fire", Kind::Button, "Fire", true},
        {"Zoom", "Aim", Kind::Button, "Zoom", true},
        {"InOutCar", "Get in / out", Kind::Button, "InOutCar", true},
        {"Jump", "Jump", Kind::Button, "Jump", true},
        {"Sprint", "Sprint", Kind::Button, "Sprint", true},
        {"Crouch", "Crouch", Kind::Button, "Crouch", true},
        {"Reload", "Reload", Kind::Button, "Reload", true},
        {"Cover", "Take cover", Kind::Button, "Cover", true},
        {"Handbrake", "Handbrake", Kind::Button, "Handbrake", true},
    };
    return all;
}

// The match is exact, case included; null means unknown. The pointer stays valid because the list
// is static.
const ControlAction* action(std::string_view name)
{
    for (const ControlAction& a : actions())
    {
        if (a.name == name)
        {
            return &a;
        }
    }
    return nullptr;
}

// For the action "Fire" this gives "Options.Bind.Fire.Key".
std::string keySetting(const ControlAction& a) { return "Options.Bind." + a.name + ".Key"; }
std::string padSetting(const ControlAction& a) { return "Options.Bind." + a.name + ".Pad"; }

bool reserved(const KeyInput& k)
{
    // Escape and P pause the game; the phone's back key goes back.
    return !k.mouse && (k.key == bt::Key::Escape || k.key == bt::Key::P || k.key == bt::Key::Back);
}

bool reserved(const PadInput& p)
{
    return p.button && (*p.button == bt::GamepadButton::Start || *p.button == bt::GamepadButton::Guide);
}

bool accepts(const ControlAction& a, const KeyInput& k)
{
    // An axis holds nothing but keys, so a mouse button is refused there; layOver would otherwise
    // write Key::None into it.
    return k.valid() && !reserved(k) && (a.kind == Kind::Button || !k.mouse);
}

bool accepts(const ControlAction& a, const PadInput& p) { return a.padSlot && p.valid() && !reserved(p); }

// Empty means the default applies, whether nothing was saved or the text was refused. The check is
// the same as in setKey, so a saved "Escape" has no effect.
std::optional<KeyInput> storedKey(const ControlAction& a)
{
    const std::string key = keySetting(a);
    if (!bt::SavedSettings::hasKey(key))
    {
        return std::nullopt;
    }
    const std::string stored = bt::SavedSettings::getString(key);
    const std::optional<KeyInput> k = KeyInput::parse(stored);
    if (k && accepts(a, *k))
    {
        return k;
    }
    // The last argument lists the default inputs, with the kit's get-in key first where it
    // applies.
    refused(key, stored, joined(withKitKey(a, keysOf(bt::InputBindings::defaults(), a)), &KeyInput::name));
    return std::nullopt;
}

std::optional<PadInput> storedPad(const ControlAction& a)
{
    const std::string key = padSetting(a);
    if (!bt::SavedSettings::hasKey(key))
    {
        return std::nullopt;
    }
    const std::string stored = bt::SavedSettings::getString(key);
    const std::optional<PadInput> p = PadInput::parse(stored);
    if (p && accepts(a, *p))
    {
        return p;
    }
    refused(key, stored, joined(padsOf(bt::InputBindings::defaults(), a), &PadInput::label));
    return std::nullopt;
}

namespace
{
void applyNow()
{
    // Without a world there is nothing to update; the constructor of the next PlayerControls reads
    // the saved choice.
    if (PlayerControls* c = PlayerControls::find())
    {
        c->apply();
    }
}
} // namespace

// Returns false, with nothing saved or changed, when the action can't take this input.
bool setKey(const ControlAction& a, const KeyInput& k)
{
    if (!accepts(a, k))
    {
        return false;
    }
    bt::SavedSettings::setString(keySetting(a), k.name());
    applyNow();
    return true;
}

bool setPad(const ControlAction& a, const PadInput& p)
{
    if (!accepts(a, p))
    {
        return false;
    }
    bt::SavedSettings::setString(padSetting(a), p.name());
    applyNow();
    return true;
}

void reset()
{
    for (const ControlAction& a : actions())
    {
        bt::SavedSettings::deleteKey(keySetting(a));
        bt::SavedSettings::deleteKey(padSetting(a));
    }
    // Applied once, after the loop, rather than per deleted key. Tilt steering isn't touched.
    applyNow();
}

// Computed from the settings on the spot, so it needs no PlayerControls.
bt::InputBindings bindings() { return layOver(nullptr); }

bool tiltSteering() { return StoredOption::readSwitch(TILT_STEERING_KEY, false); }

// No apply is needed, as the bindings don't contain this switch.
void setTiltSteering(bool on) { bt::SavedSettings::setInt(TILT_STEERING_KEY, on ? 1 : 0); }
} // namespace Controls

PlayerControls::PlayerControls(bt::World& world) : _world(world) { apply(); }

PlayerControls* PlayerControls::find()
{
    return bt::World::exists() ? &bt::World::current().system<PlayerControls>() : nullptr;
}

void PlayerControls::apply()
{
    // layOver only appends, so names from the previous run must go first.
    _remappedKeys.clear();
    _bindings = layOver(&_remappedKeys);
    // Overwrites the kit's bindings as a whole; the copy kept here feeds the labels.
    _world.system<bt::InputKitSystem>().bindings() = _bindings;
}

std::vector<KeyInput> PlayerControls::keys(const ControlAction& a) const
{
    std::vector<KeyInput> k = keysOf(_bindings, a);
    // The kit's get-in key is added only while the default holds; once the player remaps
    // "InOutCar", just the chosen input is listed.
    return keyRemapped(a) ? k : withKitKey(a, std::move(k));
}

std::vector<PadInput> PlayerControls::pads(const ControlAction& a) const { return padsOf(_bindings, a); }

bool PlayerControls::keyRemapped(const ControlAction& a) const
{
    return std::find(_remappedKeys.begin(), _remappedKeys.end(), a.name) != _remappedKeys.end();
}

std::string PlayerControls::keyLabel(const ControlAction& a) const { return joined(keys(a), &KeyInput::name); }

std::string PlayerControls::padLabel(const ControlAction& a) const
{
    return a.padSlot ? joined(pads(a), &PadInput::label) : "-";
}

// Only the first input, to keep a prompt short. An unknown action or one without keys gives an
// empty text, not the "-" of keyLabel.
std::string PlayerControls::promptKey(std::string_view actionName) const
{
    const ControlAction* a = Controls::action(actionName);
    if (!a)
    {
        return "";
    }
    const std::vector<KeyInput> k = keys(*a);
    return k.empty() ? "" : k.front().name();
}
} // namespace game
