// The desktop mapping of InputKit's names to keys, mouse and gamepad. Defaults:
//   Horizontal   A / D, left / right arrows, left stick x
//   Vertical     S / W, down / up arrows, left stick y
//   CnMouse X/Y  mouse movement (0.1 per pixel), right stick (2.5 per frame at full tilt)
//   Throttle     W, up arrow, right trigger          Brake      S, down arrow, left trigger
//   Fire         left mouse button, right trigger    Zoom       right mouse button, left trigger
//   InOutCar     F, gamepad Y                        Jump       space, gamepad A
//   Sprint       left shift, left stick click        Crouch     C, gamepad B
//   Reload       R, gamepad X                        Handbrake  space, right shoulder
#pragma once

#include "engine/input/Keys.h"

#include <optional>
#include <string>
#include <vector>

namespace bt
{
struct AxisBinding
{
    std::string name;
    std::vector<Key> negativeKeys;
    std::vector<Key> positiveKeys;
    std::optional<GamepadAxis> padAxis;
    float padScale = 1.0f;
    float padDeadZone = 0.15f;
    enum class Mouse
    {
        None,
        X,
        Y
    } mouse = Mouse::None;
    float mouseScale = 0.1f;
    // Range the summed value is held to; look axes are unbounded.
    bool bounded = true;
    float min = -1.0f;
    float max = 1.0f;
};

struct ButtonBinding
{
    std::string name;
    std::vector<Key> keys;
    std::vector<MouseButton> mouseButtons;
    std::vector<GamepadButton> padButtons;
    std::optional<GamepadAxis> padTrigger; // held past half way
};

struct InputBindings
{
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;

    static InputBindings defaults();
    const AxisBinding* axis(std::string_view name) const;
    const ButtonBinding* button(std::string_view name) const;
};
} // namespace bt
