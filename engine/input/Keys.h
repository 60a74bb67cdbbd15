// Names of keyboard keys, mouse buttons and gamepad controls, as game code, content and input
// scripts write them. Keys are physical positions (the key labelled W on a US layout is "w" on
// every layout), so movement keys stay under the fingers whatever the keyboard language.
#pragma once

#include <string>
#include <string_view>

namespace bt
{
// A physical key; the values are SDL scancodes (checked in Keys.cpp). None is 0. Keys without a
// name here are reached with keyFromName.
enum class Key : int
{
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    LeftCtrl = 224,
    LeftShift = 225,
    LeftAlt = 226,
    RightCtrl = 228,
    RightShift = 229,
    RightAlt = 230,
    Back = 270 // the phone's back key
};
constexpr int KEY_COUNT = 512;

// Lower-case names: "a".."z", "0".."9", "space", "return" (or "enter"), "escape" (or "esc"),
// "tab", "backspace", "up", "down", "left", "right", "left shift", "right shift", "left ctrl",
// "right ctrl", "left alt", "right alt", "f1".."f12", "keypad 1", "back" (the phone's back key), ...
// Case does not matter.
// Unknown names give Key::None.
Key keyFromName(std::string_view name);
// The key's name as players read it on screen ("F", "Left Shift", "Space"); keyFromName reads it
// back. Empty for Key::None.
std::string keyName(Key key);

enum class MouseButton : int
{
    Left = 0,
    Right = 1,
    Middle = 2,
    Back = 3,
    Forward = 4
};
constexpr int MOUSE_BUTTON_COUNT = 5;
// "left", "right", "middle", "back", "forward"; false for other names.
bool mouseButtonFromName(std::string_view name, MouseButton& out);

// Gamepad controls in the common layout (SDL game controllers): A is the bottom face button.
enum class GamepadButton : int
{
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};
constexpr int GAMEPAD_BUTTON_COUNT = 15;

// Sticks read -1..1 with +y up (pushed away from the player); triggers read 0..1.
enum class GamepadAxis : int
{
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger
};
constexpr int GAMEPAD_AXIS_COUNT = 6;

// "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"; and "leftx", "lefty", "rightx",
// "righty", "lefttrigger", "righttrigger".
bool gamepadButtonFromName(std::string_view name, GamepadButton& out);
bool gamepadAxisFromName(std::string_view name, GamepadAxis& out);
} // namespace bt
