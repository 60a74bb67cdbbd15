// The figures the garage shows for a car, worked out from its tuning and mass as the car's own
// drivetrain would give them on a flat road: top speed, the time from 0 to 100 km/h at full
// throttle, and the turning circle at full lock (its handling: the smaller, the nimbler).
#pragma once

#include "engine/core/Core.h"
#include "kits/vehicle/VehicleTuning.h"

namespace game
{
struct CarFigures
{
    float topSpeedKmh = 0.0f;
    float zeroTo100Seconds = 0.0f; // 0 when the car never reaches 100 km/h
    float turningCircleMetres = 0.0f;

    // A straight run at full throttle, a hundredth of a second at a time, with the gearbox's own
    // shifts, the tyres' grip on the driven wheels, air drag and rolling resistance, ended when the
    // speed no longer grows (or at the car's speed limit); the turning circle of the wheelbase at
    // the standstill steering lock.
    static CarFigures of(const bt::VehicleTuning& tuning, float mass, float wheelbase);
    // The figures of a car model (its controller, body and wheels, switched off or not); false when
    // it has no vehicle controller.
    static bool ofModel(const bt::SceneObject& car, CarFigures& out);
};
} // namespace game
