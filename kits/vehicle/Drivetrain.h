// The engine and automatic gearbox of a car as plain arithmetic, apart from the physics so it can
// be checked on its own: engine speed from road speed, the torque curve, when to shift, and the
// pull the driven wheels get.
#pragma once

#include "kits/vehicle/VehicleTuning.h"

namespace bt
{
// Gear -1 is reverse, 1..n the forward gears.
struct Drivetrain
{
    int gear = 1;
    float rpm = 0.0f;

    // Engine speed for a road speed (metres per second, either sign) in the current gear.
    static float rpmFor(const VehicleTuning& t, int gear, float roadSpeed);
    // Engine torque (newton metres) at an engine speed: rises from idle to the peak, then falls.
    static float torqueAt(const VehicleTuning& t, float rpm);
    static float ratio(const VehicleTuning& t, int gear);

    // Picks the gear for the road speed and direction wanted (+1 forward, -1 reverse), one shift
    // at a time, and updates rpm.
    void update(const VehicleTuning& t, float roadSpeed, int wanted);
    // Total pull of the driven wheels (newtons, positive along the gear's direction) at a
    // throttle of 0..1; nothing above the limiter or the gear's top speed.
    float wheelForce(const VehicleTuning& t, float roadSpeed, float throttle) const;
};
} // namespace bt
