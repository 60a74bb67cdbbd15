// The on-screen driving panel: the speed and gear of the car it is bound to, and, for the mobile
// controls, touch pedals and steering buttons that feed InputKit's "Vertical", "Horizontal" and
// "Handbrake" like a keyboard or gamepad would. Shown and hidden with its object; hiding it lets
// go of every control it held, so a car never keeps a phantom throttle.
//
// Drawn in the overlay pass, laid out for the screen size (pixels from the top left).
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "kits/vehicle/VehicleController.h"

#include <string>

namespace bt
{
class VehicleDashboard : public Component
{
    BT_COMPONENT(VehicleDashboard, Component)
public:
    enum Control
    {
        STEER_LEFT,
        STEER_RIGHT,
        BRAKE,
        THROTTLE,
        HANDBRAKE,
        CONTROL_COUNT
    };

    Ref<VehicleController> controller;
    // Touch controls appear with the mobile controller type, once a finger touched the screen (or on
    // a touch screen), or always when this is set.
    bool alwaysShowTouchControls = false;
    Color panelColor{0.0f, 0.0f, 0.0f, 0.45f};
    Color heldColor{1.0f, 0.8f, 0.2f, 0.7f};
    // Round faces and icons for the touch controls; without them, plain panels with text.
    Asset<Texture> buttonTexture;
    Asset<Texture> iconSteerLeft, iconSteerRight, iconBrake, iconThrottle, iconHandbrake;

    static void describe(TypeBuilder<VehicleDashboard>& t);

    void show() { object().setActive(true); }
    void hide() { object().setActive(false); }
    bool isShown() const { return object().activeInHierarchy(); }
    void bind(Ref<VehicleController> c) { controller = c; }

    bool touchControlsShown() const;
    // A control's rectangle on a screen of the given size (overlay pixels, top left, y down).
    static Rect controlRect(Control c, float screenWidth, float screenHeight);
    bool held(Control c) const { return _held[c]; }
    // "57 km/h", and the gear as a driver reads it ("R", "1".."5", "-" with the engine off).
    std::string speedText() const;
    std::string gearText() const;

    void onUpdate() override;
    void onOverlay() override;
    void onDisable() override;

private:
    void feedInput(float vertical, float horizontal, bool handbrake);

    bool _held[CONTROL_COUNT] = {};
    float _vertical = 0.0f;
    float _horizontal = 0.0f;
    bool _handbrake = false;
};
} // namespace bt
