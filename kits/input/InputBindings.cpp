/*
 * Builds the default table that ties each named axis and button to keys, mouse and gamepad, and
 * finds entries in such a table by name. Small builders each fill one binding and leave the other
 * fields at the defaults of the struct. The names in the table are also registered with InputNames
 * while the program's static objects are set up. Scaling, dead zones and limits are only stored
 * here; InputKitSystem applies them each frame.
 */
#include "kits/input/InputBindings.h"

#include "engine/input/InputNames.h"

namespace bt
{
namespace
{
// Opposite keys cancel: A and D held together give 1 - 1 = 0. The range stays at the default
// -1..1, so a key plus a fully tilted stick sums to 2 and is cut to 1.
AxisBinding moveAxis(const char* name, std::vector<Key> negative, std::vector<Key> positive, GamepadAxis pad)
{
    AxisBinding a;
    a.name = name;
    a.negativeKeys = std::move(negative);
    a.positiveKeys = std::move(positive);
    a.padAxis = pad;
    return a;
}

AxisBinding lookAxis(const char* name, AxisBinding::Mouse mouse, GamepadAxis pad)
{
    AxisBinding a;
    a.name = name;
    a.mouse = mouse;
    a.padAxis = pad;
    a.padScale = 2.5f;
    // Look values are per-frame movement: 30 pixels at 0.1 give 3.0, which a limit of 1 would cut
    // short.
    a.bounded = false;
    return a;
}

AxisBinding pedal(const char* name, std::vector<Key> keys, GamepadAxis trigger)
{
    AxisBinding a;
    a.name = name;
    a.positiveKeys = std::move(keys);
    a.padAxis = trigger;
    a.padDeadZone = 0.05f;
    // With no negative keys and a floor of 0, a pedal reads 0..1, and a negative sum from other
    // sources reads as 0.
    a.min = 0.0f;
    return a;
}

ButtonBinding keyButton(const char* name, std::vector<Key> keys, std::vector<GamepadButton> pad)
{
    ButtonBinding b;
    b.name = name;
    b.keys = std::move(keys);
    b.padButtons = std::move(pad);
    return b;
}

ButtonBinding mouseButton(const char* name, MouseButton mouse, GamepadAxis trigger);

// Input scripts may name exactly the axes and buttons the kit reads.
[[maybe_unused]] const bool g_namesDefined = []
{
    // Binding to a member of the temporary table keeps the whole table alive until the loop ends.
    for (const AxisBinding& a : InputBindings::defaults().axes)
    {
        InputNames::defineAxis(a.name);
    }
    for (const ButtonBinding& b : InputBindings::defaults().buttons)
    {
        InputNames::defineButton(b.name);
    }
    return true;
}();

ButtonBinding mouseButton(const char* name, MouseButton mouse, GamepadAxis trigger)
{
    ButtonBinding b;
    b.name = name;
    b.mouseButtons = {mouse};
    b.padTrigger = trigger;
    return b;
}
} // namespace

// Some inputs feed two names at once: W moves Vertical and Throttle, space holds Jump and
// Handbrake, and the right trigger holds Fire and drives Throttle. Rebinding one name leaves the
// other as it was.
InputBindings InputBindings::defaults()
{
    InputBindings b;
    b.axes = {
        moveAxis("Horizontal", {Key::A, Key::Left}, {Key::D, Key::Right}, GamepadAxis::LeftX),
        moveAxis("Vertical", {Key::S, Key::Down}, {Key::W, Key::Up}, GamepadAxis::LeftY),
        lookAxis("CnMouse X", AxisBinding::Mouse::X, GamepadAxis::RightX),
        lookAxis("CnMouse Y", AxisBinding::Mouse::Y, GamepadAxis::RightY),
        pedal("Throttle", {Key::W, Key::Up}, GamepadAxis::RightTrigger),
        pedal("Brake", {Key::S, Key::Down}, GamepadAxis::LeftTrigger),
    };
    b.buttons = {
        mouseButton("Fire", MouseButton::Left, GamepadAxis::RightTrigger),
        mouseButton("Zoom", MouseButton::Right, GamepadAxis::LeftTrigger),
        keyButton("InOutCar", {Key::F}, {GamepadButton::Y}),
        keyButton("Jump", {Key::Space}, {GamepadButton::A}),
        keyButton("Sprint", {Key::LeftShift}, {GamepadButton::LeftStick}),
        keyButton("Crouch", {Key::C}, {GamepadButton::B}),
        keyButton("Reload", {Key::R}, {GamepadButton::X}),
        keyButton("Cover", {Key::Q}, {GamepadButton::LeftShoulder}),
        keyButton("Handbrake", {Key::Space}, {GamepadButton::RightShoulder}),
    };
    return b;
}

// Returns nullptr for an unknown name and the first match if a name occurs twice. The pointer
// leads into the vector, so adding or removing axes can invalidate it.
const AxisBinding* InputBindings::axis(std::string_view name) const
{
    for (const AxisBinding& a : axes)
    {
        if (a.name == name)
        {
            return &a;
        }
    }
    return nullptr;
}

const ButtonBinding* InputBindings::button(std::string_view name) const
{
    for (const ButtonBinding& b : buttons)
    {
        if (b.name == name)
        {
            return &b;
        }
    }
    return nullptr;
}
} // namespace bt
