/*
 * Translates between written names and the key, mouse button and gamepad enums. Keyboard names go
 * through a small alias table and then SDL's own scancode names, and the Key value is the scancode
 * itself. Mouse and gamepad names are looked up in fixed tables where the position is the enum
 * value. Lookups ignore case, and one word can differ by device: "back" is a phone key, a mouse
 * button or a gamepad button.
 */
#include "engine/input/Keys.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace bt
{
// The casts between Key and SDL_Scancode below rely on equal numbers. Testing both ends of a run,
// such as A and Z, also catches a member added or lost between them.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A && static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(Key::Num1) == SDL_SCANCODE_1 && static_cast<int>(Key::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Return) == SDL_SCANCODE_RETURN && static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::Escape) == SDL_SCANCODE_ESCAPE && static_cast<int>(Key::Tab) == SDL_SCANCODE_TAB);
static_assert(static_cast<int>(Key::F1) == SDL_SCANCODE_F1 && static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP && static_cast<int>(Key::Right) == SDL_SCANCODE_RIGHT);
static_assert(static_cast<int>(Key::LeftShift) == SDL_SCANCODE_LSHIFT &&
              static_cast<int>(Key::RightAlt) == SDL_SCANCODE_RALT);
static_assert(static_cast<int>(Key::Back) == SDL_SCANCODE_AC_BACK && KEY_COUNT == SDL_NUM_SCANCODES);

namespace
{
std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is defined for unsigned char values and EOF, so the lambda takes its argument as
    // unsigned char; other negative values would be undefined behaviour.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Short forms people write in content and scripts.
constexpr std::array<std::pair<const char*, const char*>, 15> KEY_ALIASES{{
    {"enter", "return"},
    {"esc", "escape"},
    {"shift", "left shift"},
    {"ctrl", "left ctrl"},
    {"control", "left ctrl"},
    {"left control", "left ctrl"},
    {"right control", "right ctrl"},
    {"alt", "left alt"},
    {"up arrow", "up"},
    {"down arrow", "down"},
    {"left arrow", "left"},
    {"right arrow", "right"},
    {"spacebar", "space"},
    {"del", "delete"},
    {"back", "ac back"},
}};

// The index becomes the enum value, so the order must follow GamepadButton: "dpup" is at index 11,
// as is DpadUp.
constexpr std::array<const char*, GAMEPAD_BUTTON_COUNT> PAD_BUTTONS{
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<const char*, GAMEPAD_AXIS_COUNT> PAD_AXES{"leftx",  "lefty",       "rightx",
                                                               "righty", "lefttrigger", "righttrigger"};
constexpr std::array<const char*, MOUSE_BUTTON_COUNT> MOUSE_BUTTONS{"left", "right", "middle", "back", "forward"};

// Writes out only on a match; the whole name has to match, not just its beginning.
template <class E, size_t N>
bool fromTable(const std::array<const char*, N>& table, std::string_view name, E& out)
{
    const std::string n = lower(name);
    for (size_t i = 0; i < N; ++i)
    {
        if (n == table[i])
        {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}
} // namespace

Key keyFromName(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
    {
        return Key::None; // SDL would read only the part before it
    }
    std::string n = lower(name);
    // An alias is replaced once, before SDL sees the name: "Ctrl" becomes "ctrl" and then "left
    // ctrl".
    for (const auto& [alias, real] : KEY_ALIASES)
    {
        if (n == alias)
        {
            n = real;
            break;
        }
    }
    if (n.empty())
    {
        return Key::None;
    }
    // SDL's scancode table is static data: no SDL initialisation is needed to read it.
    const SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
    if (sc <= SDL_SCANCODE_UNKNOWN || sc >= KEY_COUNT)
    {
        return Key::None;
    }
    return static_cast<Key>(sc);
}

std::string keyName(Key key)
{
    const int code = static_cast<int>(key);
    // The range test comes before the cast, so None, negative values and values from 512 up give
    // an empty name.
    if (code <= 0 || code >= KEY_COUNT)
    {
        return {};
    }
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

bool mouseButtonFromName(std::string_view name, MouseButton& out) { return fromTable(MOUSE_BUTTONS, name, out); }
bool gamepadButtonFromName(std::string_view name, GamepadButton& out) { return fromTable(PAD_BUTTONS, name, out); }
bool gamepadAxisFromName(std::string_view name, GamepadAxis& out) { return fromTable(PAD_AXES, name, out); }
} // namespace bt
