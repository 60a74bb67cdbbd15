// The vehicle kit's settings for a game: the key that gets the player in and out of cars, the kind
// of controls shown (keyboard prompts, the mobile on-screen panel, or the game's own), and whether
// a car's engine keeps running when its driver leaves. One per scene, set in content; the last one
// created wins. Without one in the scene, get() answers with the built-in defaults.
//
// The keyboard type is what a scene plays with on a desktop: where the game is played by touch
// (Input::touchFirst(), a touch screen or the first finger) it counts as the mobile type at run
// time, at once, while controllerType keeps what content set.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Keys.h"

#include <string>

namespace bt
{
class VehicleKitSettings : public Component
{
    BT_COMPONENT(VehicleKitSettings, Component)
public:
    static constexpr int32_t KEYBOARD = 0;
    static constexpr int32_t MOBILE = 1;
    static constexpr int32_t CUSTOM = 2;

    std::string enterExitKey = "F"; // a key name as the input layer reads it ("F", "return", ...)
    int32_t controllerType = KEYBOARD;
    bool keepEnginesRunning = false;

    static void describe(TypeBuilder<VehicleKitSettings>& t);

    // The scene's settings, or the defaults when the scene has none. Read it when needed; do
    // not keep the reference beyond the frame.
    static VehicleKitSettings& get();
    static Ref<VehicleKitSettings> instance();

    Key enterExitKeyCode() const { return keyFromName(enterExitKey); }
    // The controls in use now: the keyboard type turns mobile once play is by touch.
    bool isKeyboard() const;
    bool isMobile() const;

    void onCreate() override;
};
} // namespace bt
