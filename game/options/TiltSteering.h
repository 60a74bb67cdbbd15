// Steering by tilting the phone: while the player drives and has tilt steering on (the controls
// page offers it where the device has an accelerometer), the device's roll, as when turning a
// steering wheel held in landscape, steers the car through the same "Horizontal" input the
// driving panel's steering buttons feed; both add up. A small dead zone keeps a phone held not
// quite level from drifting the car, the full lock comes at maxAngle degrees, and the roll is
// smoothed so the sensor's jitter does not shake the wheel.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class TiltSteering : public bt::Component
{
    BT_COMPONENT(TiltSteering, bt::Component)
public:
    float deadZone = 3.0f;   // degrees of roll that do nothing
    float maxAngle = 25.0f;  // degrees of roll for full lock
    float smoothing = 0.12f; // seconds for the smoothed roll to close most (63 %) of a gap

    static void describe(bt::TypeBuilder<TiltSteering>& t);

    // The device can steer by tilt (it has an accelerometer).
    static bool available();
    // The roll in degrees (positive: turned clockwise, steering right) of a device held in
    // landscape (or portrait) either way round, from an accelerometer reading; 0 for a device
    // lying flat.
    static float rollDegrees(bt::Vec3 reading, bool portrait = false);
    // The steering (-1..1) for a smoothed roll, with this dead zone and full-lock angle.
    static float steeringFor(float roll, float deadZone, float maxAngle);

    // Reads the player's option again (the controls page calls it on a change).
    void refreshOption();
    bool on() const { return _on; }
    float steering() const { return _steering; }

    void onCreate() override { refreshOption(); }
    void onUpdate() override;
    void onDisable() override { release(); }

private:
    void release();

    bool _on = false;
    float _roll = 0.0f; // smoothed, from 0 (the wheel straight) when tilt steering takes over
    float _steering = 0.0f;
};
} // namespace game
