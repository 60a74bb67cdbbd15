// Named axes and buttons for game code: "Horizontal", "Vertical" (move / steer and drive),
// "CnMouse X", "CnMouse Y" (look, per-frame deltas), "Fire", "Zoom", "InOutCar", "Jump", "Sprint",
// "Crouch", "Reload", "Handbrake", and "Throttle" / "Brake" (0..1) for those who want them apart.
//
// Every frame they gather, in this order of the frame's start: the on-screen controls (move stick,
// look pad, buttons; fed by touches, and by the mouse acting as a finger on desktop), the desktop
// mapping (keyboard, mouse, gamepad; see InputBindings.h), what the input script holds, and what
// code set. Axis sources add up; movement axes are then held to -1..1. A button is held when any
// source holds it; down and up are seen in exactly one frame each per press.
//
// A click that lands on an interface widget is kept from the game (a click on "Pause" does not
// fire). The kit can also press interface buttons (engine/ui Button) itself, when the finger is
// lifted over the button it came down on: InputKitSystem::setPressesUiButtons(true). That is off by
// default because the app already presses buttons when a finger comes down; only one may do it.
#pragma once

#include <string_view>

namespace bt
{
class World;
class InputKitSystem;

namespace InputKit
{
// The current world's kit (made on first use; nullptr without a world).
InputKitSystem* find();
// Makes sure the kit runs in this world from the next frame on (the app does this at start so
// interface buttons work in every scene).
InputKitSystem& install(World& world);

float getAxis(std::string_view name);
// The axis is held by keys alone this frame (all or nothing): steering ramps such input in.
bool isAxisDigital(std::string_view name);
bool getButton(std::string_view name);     // held this frame
bool getButtonDown(std::string_view name); // pressed this frame
bool getButtonUp(std::string_view name);   // released this frame

// From code (touch controllers, tests, bots). They count from the start of the next frame, or of
// this frame when called while an interface button is being pressed.
// The value stays until set again (0 clears it).
void setAxis(std::string_view name, float value);
// The same for one of several code sources feeding the same axis (the driving panel's steering
// buttons and the tilt of the phone, say): each owner keeps its own value and they add up.
void setAxis(const void* owner, std::string_view name, float value);
// One press: down in one frame, up in the next.
void pressButton(std::string_view name);
// Held until released with false.
void setButton(std::string_view name, bool held);

// Menus and adverts that cover the game switch its input off while they are shown: the getters
// above then read nothing, and game code that reads keys itself asks gameInputBlocked().
void blockGameInput(const void* owner, bool blocked);
bool gameInputBlocked();

// The on-screen controls are drawn where play is by touch (Input::touchFirst(): a touch screen, or
// on a desktop from the first finger on; the mouse acting as a finger still works them unseen).
// Tests and pictures can force them on.
bool controlsShown();
void setControlsAlwaysShown(bool on);
} // namespace InputKit
} // namespace bt
