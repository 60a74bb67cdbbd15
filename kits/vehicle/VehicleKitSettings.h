// The vehicle kit's settings for a game: the key that gets the player in and out of cars, the kind
// of controls shown (keyboard prompts, the mobile on-screen panel, or the game's own), and whether
// a car's engine keeps running when its driver leaves. One per scene, set in content; the last one
// created wins. Without one in the scene, get() answers with the built-in defaults.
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
    bool isKeyboard() const { return controllerType == KEYBOARD; }
    bool isMobile() const { return controllerType == MOBILE; }

    void onCreate() override;
};
} // namespace bt
