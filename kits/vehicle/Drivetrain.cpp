/*
 * Turns road speed into a gear, an engine speed and the pull at the driven wheels, keeping only
 * gear and rpm between calls. update() stores the rpm that wheelForce() then reads, so it has to
 * run first in each step. The pull carries no direction: VehicleController::applyDrive() negates
 * it in reverse.
 */
#include "kits/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace bt
{
namespace
{
constexpr float RAD_PER_S_TO_RPM = 60.0f / (2.0f * 3.14159265f);
constexpr float KMH = 1.0f / 3.6f;
} // namespace

float Drivetrain::ratio(const VehicleTuning& t, int gear)
{
    if (gear < 0)
    {
        return t.reverseRatio;
    }
    if (t.gearRatios.empty())
    {
        return 1.0f;
    }
    // Gear 0 counts as first and a gear past the list as the last, so the index stays in range.
    const size_t i = static_cast<size_t>(std::clamp(gear, 1, static_cast<int>(t.gearRatios.size())) - 1);
    return t.gearRatios[i];
}

float Drivetrain::rpmFor(const VehicleTuning& t, int gear, float roadSpeed)
{
    const float wheelSpin = std::abs(roadSpeed) / std::max(t.wheelRadius, 0.01f);
    // At 10 m/s a 0.5 m wheel turns at 20 rad/s, about 191 rpm before gearing; idle is the floor,
    // so a standing car never reads less.
    return std::max(t.idleRpm, wheelSpin * ratio(t, gear) * t.finalDrive * RAD_PER_S_TO_RPM);
}

float Drivetrain::torqueAt(const VehicleTuning& t, float r)
{
    // A simple curve: 60 % of the peak at idle, the peak at peakTorqueRpm, 70 % at the limiter.
    if (r <= t.peakTorqueRpm)
    {
        const float k = std::clamp((r - t.idleRpm) / std::max(t.peakTorqueRpm - t.idleRpm, 1.0f), 0.0f, 1.0f);
        return t.peakTorque * (0.6f + 0.4f * k);
    }
    // Halfway from peak to limiter k is 0.5, giving 85 % of the peak; the floor of 1 prevents a
    // division by zero.
    const float k = std::clamp((r - t.peakTorqueRpm) / std::max(t.maxRpm - t.peakTorqueRpm, 1.0f), 0.0f, 1.0f);
    return t.peakTorque * (1.0f - 0.3f * k);
}

void Drivetrain::update(const VehicleTuning& t, float roadSpeed, int wanted)
{
    const int top = std::max(static_cast<int>(t.gearRatios.size()), 1);
    if (wanted < 0)
    {
        gear = -1;
    }
    else
    {
        // Leaving reverse, -1 becomes first gear, and the test below may still shift up in the
        // same call.
        gear = std::clamp(gear, 1, top);
        const float r = rpmFor(t, gear, roadSpeed);
        if (r > t.upshiftRpm && gear < top)
        {
            ++gear;
        }
        else if (gear > 1 && rpmFor(t, gear - 1, roadSpeed) < t.upshiftRpm && r < t.downshiftRpm)
        {
            --gear; // only when the lower gear would not go straight back up
        }
    }
    // Worked out again because r belongs to the gear before the shift.
    rpm = rpmFor(t, gear, roadSpeed);
}

float Drivetrain::wheelForce(const VehicleTuning& t, float roadSpeed, float throttle) const
{
    const float limit = (gear < 0 ? t.maxReverseKmh : t.maxSpeedKmh) * KMH;
    if (throttle <= 0.0f || rpm >= t.maxRpm || std::abs(roadSpeed) >= limit)
    {
        return 0.0f;
    }
    const float wheelTorque = torqueAt(t, rpm) * ratio(t, gear) * t.finalDrive * t.efficiency;
    return wheelTorque / std::max(t.wheelRadius, 0.01f) * std::min(throttle, 1.0f);
}
} // namespace bt
