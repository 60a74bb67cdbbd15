// The player's controls: which key (or mouse button) and which gamepad button does each of the
// game's actions. The actions are InputKit's named buttons and the directions of its axes; the
// player's choices are kept in the saved settings ("Options.Bind.<action>.Key" and
// "Options.Bind.<action>.Pad") and laid over the kit's default mapping. An action the player never
// remapped keeps every default (both W and the up arrow walk forward); a remapped slot holds the
// one chosen input, so the old key stops doing it.
//
// A stored value that names nothing (an unknown key, an empty text, a key the pause menu keeps
// for itself) reads as the default, with a log line naming the key.
//
// The get-in key is the vehicle kit's enter/exit key until the player remaps "InOutCar"; from then
// on the chosen key gets in and out of cars and the prompts name it.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Keys.h"
#include "kits/input/InputBindings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game
{
struct ControlAction
{
    enum class Kind
    {
        Button,       // a named button of the kit
        AxisPositive, // pushes a named axis to +1
        AxisNegative  // pushes it to -1
    };
    std::string name;  // in the stored keys ("Jump", "Forward")
    std::string label; // on the controls page ("Get in / out")
    Kind kind = Kind::Button;
    std::string input;    // the kit's button or axis it drives
    bool padSlot = false; // takes a gamepad button (axes keep the sticks and triggers)
};

// A keyboard key or a mouse button.
struct KeyInput
{
    bt::Key key = bt::Key::None;
    std::optional<bt::MouseButton> mouse;

    bool valid() const { return key != bt::Key::None || mouse.has_value(); }
    // As stored and as the player reads it: "F", "Left Shift", "Mouse Left".
    std::string name() const;
    // Reads name(); nullopt for anything else.
    static std::optional<KeyInput> parse(std::string_view text);
    bool operator==(const KeyInput&) const = default;
};

// A gamepad button, or a trigger pulled past half way.
struct PadInput
{
    std::optional<bt::GamepadButton> button;
    std::optional<bt::GamepadAxis> trigger;

    bool valid() const { return button.has_value() || trigger.has_value(); }
    // As stored: the engine's gamepad names ("y", "leftshoulder", "righttrigger").
    std::string name() const;
    // As the player reads it: "Y", "LB", "RT".
    std::string label() const;
    static std::optional<PadInput> parse(std::string_view text);
    bool operator==(const PadInput&) const = default;
};

namespace Controls
{
inline const std::string TILT_STEERING_KEY = "Options.TiltSteering";

const std::vector<ControlAction>& actions();
const ControlAction* action(std::string_view name);
std::string keySetting(const ControlAction& a); // "Options.Bind.Jump.Key"
std::string padSetting(const ControlAction& a); // "Options.Bind.Jump.Pad"

// Kept for the game itself (pausing, the back key): never bound to an action.
bool reserved(const KeyInput& k);
bool reserved(const PadInput& p);
// The action can take this input (axes take no mouse buttons and no pad inputs).
bool accepts(const ControlAction& a, const KeyInput& k);
bool accepts(const ControlAction& a, const PadInput& p);

// The player's stored choice; none when never remapped or stored as nonsense (logged).
std::optional<KeyInput> storedKey(const ControlAction& a);
std::optional<PadInput> storedPad(const ControlAction& a);
// Keep a choice (refused, returning false, when the action cannot take it). Applied at once to
// the current world.
bool setKey(const ControlAction& a, const KeyInput& k);
bool setPad(const ControlAction& a, const PadInput& p);
// Every action back to its defaults.
void reset();

// The kit's default mapping with the player's stored choices laid over it.
bt::InputBindings bindings();

// Tilt steering (where the device has an accelerometer); off by default.
bool tiltSteering();
void setTiltSteering(bool on);
} // namespace Controls

// The controls in force in one world: read from the saved settings when first asked for (a game
// scene's menu does at its load) and handed to the world's InputKit; every change is applied at
// once. Prompts and the controls page ask it what each action is bound to.
class PlayerControls : public bt::System
{
public:
    explicit PlayerControls(bt::World& world);

    // The current world's (made and applied on first use; nullptr without a world).
    static PlayerControls* find();

    // Reads the saved settings again and hands the result to the kit.
    void apply();

    // The keys and mouse buttons that do the action now, in order ("W", "Up").
    std::vector<KeyInput> keys(const ControlAction& a) const;
    std::vector<PadInput> pads(const ControlAction& a) const;
    // The player chose the action's key (the get-in key then no longer comes from the kit).
    bool keyRemapped(const ControlAction& a) const;
    // What the page shows: "W / Up", "-" for nothing.
    std::string keyLabel(const ControlAction& a) const;
    std::string padLabel(const ControlAction& a) const;

    // The key a prompt names for the action ("F"): the player's choice, else the first default
    // (for getting in, the vehicle kit's enter/exit key).
    std::string promptKey(std::string_view action) const;

private:
    bt::World& _world;
    bt::InputBindings _bindings;
    std::vector<std::string> _remappedKeys;
};
} // namespace game
