// The on-screen driving panel: the speed and gear of the car it is bound to, and, for the mobile
// controls, touch pedals and steering buttons that feed InputKit's "Vertical", "Horizontal" and
// "Handbrake" like a keyboard or gamepad would, and a get-out button that holds "InOutCar" (the
// get-in/get-out button, as the key does). Shown and hidden with its object; hiding it lets go of
// every control it held, so a car never keeps a phantom throttle.
//
// Drawn in the overlay pass, laid out for the screen size (pixels from the top left) inside the
// screen's safe area.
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
        GET_OUT,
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
    Asset<Texture> iconSteerLeft, iconSteerRight, iconBrake, iconThrottle, iconHandbrake, iconGetOut;

    static void describe(TypeBuilder<VehicleDashboard>& t);

    void show() { object().setActive(true); }
    void hide() { object().setActive(false); }
    bool isShown() const { return object().activeInHierarchy(); }
    void bind(Ref<VehicleController> c) { controller = c; }

    // Where a touch control sits, in reference pixels of the screens' one scale rule: the offset of
    // its centre from the safe area's corner it keeps to (the lower left for steering, the lower
    // right for the pedals, handbrake and get-out; y up), and its size. A player's own layout
    // replaces the designed one control by control.
    struct Placement
    {
        Vec2 offset{0.0f};
        Vec2 size{0.0f};
    };
    static Placement defaultPlacement(Control c);
    static bool keepsToRightCorner(Control c) { return c != STEER_LEFT && c != STEER_RIGHT; }
    // A name for each control ("SteerLeft", "SteerRight", "Brake", "Throttle", "Handbrake", "GetOut").
    static const char* controlName(Control c);
    Placement placement(Control c) const { return _placements[c]; }
    void setPlacement(Control c, Placement p) { _placements[c] = p; }
    void resetPlacements();

    bool touchControlsShown() const;
    // A control's rectangle on a screen of the given size (overlay pixels, top left, y down), as
    // designed, as placed on this panel, and for any placement.
    static Rect controlRect(Control c, float screenWidth, float screenHeight);
    Rect placedRect(Control c, float screenWidth, float screenHeight) const;
    static Rect rectOf(Control c, const Placement& p, float screenWidth, float screenHeight);
    // Draws the touch controls where they are placed (the layout editor shows them this way while
    // the panel itself is hidden).
    void drawTouchControls(float screenWidth, float screenHeight) const;
    bool held(Control c) const { return _held[c]; }
    // "57 km/h", and the gear as a driver reads it ("R", "1".."5", "-" with the engine off).
    std::string speedText() const;
    std::string gearText() const;

    void onUpdate() override;
    void onOverlay() override;
    void onDisable() override;

private:
    void readTouches();
    void feedInput(float vertical, float horizontal, bool handbrake, bool getOut);

    Placement _placements[CONTROL_COUNT] = {defaultPlacement(STEER_LEFT), defaultPlacement(STEER_RIGHT),
                                            defaultPlacement(BRAKE),      defaultPlacement(THROTTLE),
                                            defaultPlacement(HANDBRAKE),  defaultPlacement(GET_OUT)};
    bool _held[CONTROL_COUNT] = {};
    float _vertical = 0.0f;
    float _horizontal = 0.0f;
    bool _handbrake = false;
    bool _getOut = false;
    int _getOutFinger = -1; // the finger that came down on the get-out button, while it stays down
};
} // namespace bt
