// How a car drives: engine and gearbox, brakes, steering, wheels and suspension. A plain record
// embedded in VehicleController; content overrides single values ("tuning": {"peakTorque": 260}).
// The defaults make a light hatchback tuned like an arcade phone game: about six seconds to
// 100 km/h, a firm stop, and steering that narrows with speed so the car never rolls over.
#pragma once

#include "engine/core/Reflect.h"

#include <vector>

namespace bt
{
enum class DriveWheels
{
    Rear,
    Front,
    All
};

template <>
struct EnumNames<DriveWheels>
{
    static constexpr std::pair<const char*, DriveWheels> values[] = {
        {"Rear", DriveWheels::Rear}, {"Front", DriveWheels::Front}, {"All", DriveWheels::All}};
};

struct VehicleTuning
{
    // ---- engine and automatic gearbox
    float peakTorque = 330.0f;      // newton metres at peakTorqueRpm
    float peakTorqueRpm = 4200.0f;
    float idleRpm = 900.0f;
    float maxRpm = 6800.0f;         // the limiter cuts the drive above this
    float upshiftRpm = 6200.0f;
    float downshiftRpm = 3000.0f;
    std::vector<float> gearRatios{3.4f, 2.2f, 1.55f, 1.18f, 0.95f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    float efficiency = 0.85f;       // share of the engine torque that reaches the wheels
    DriveWheels drive = DriveWheels::Rear;
    float maxSpeedKmh = 190.0f;
    float maxReverseKmh = 30.0f;
    float engineBraking = 400.0f;   // newtons against the motion with the throttle released

    // ---- brakes
    float brakeForce = 13000.0f;    // newtons over the whole car at full pedal
    float frontBrakeShare = 0.6f;
    float handbrakeForce = 6000.0f; // newtons on the rear axle
    float handbrakeRearGrip = 0.45f; // rear grip factor while the handbrake is held (slides)
    float parkingBrakeForce = 5000.0f; // brakes a car nobody drives to a stop and holds it there

    // ---- resistance
    float airDrag = 0.42f;          // newtons per (metre per second) squared
    float rollingResistance = 150.0f; // newtons
    float downforce = 1.0f;         // newtons per (metre per second) squared

    // ---- steering
    float maxSteerAngle = 32.0f;    // degrees at standstill
    float highSpeedSteerAngle = 9.0f; // degrees at steerFadeKmh and above
    float steerFadeKmh = 110.0f;
    float steerRate = 150.0f;       // degrees per second the wheels turn toward the input
    // Keys steer all or nothing: their input is ramped toward full lock over this many seconds
    // (standing still, and at steerFadeKmh and above), and back to the centre twice as fast.
    float keySteerTime = 0.15f;
    float keySteerTimeFast = 0.5f;
    float keySteerGrip = 9.0f; // m/s²: how hard a held key turns at speed (0: full lock always)

    // ---- wheels and suspension
    float wheelRadius = 0.34f;
    float suspensionRestLength = 0.25f;
    float suspensionStiffness = 30.0f; // per unit of car mass
    float dampingCompression = 4.0f;
    float dampingRelaxation = 2.8f;
    float maxSuspensionTravelCm = 20.0f;
    float maxSuspensionForce = 60000.0f;
    float frictionSlip = 1.9f;      // tyre grip
    float rollInfluence = 0.06f;    // 0: side forces act at the centre of mass (no body roll)

    static VehicleTuning Default() { return {}; }

    template <class B>
    static void describe(B& t)
    {
        t.field("peakTorque", &VehicleTuning::peakTorque)
            .field("peakTorqueRpm", &VehicleTuning::peakTorqueRpm)
            .field("idleRpm", &VehicleTuning::idleRpm)
            .field("maxRpm", &VehicleTuning::maxRpm)
            .field("upshiftRpm", &VehicleTuning::upshiftRpm)
            .field("downshiftRpm", &VehicleTuning::downshiftRpm)
            .field("gearRatios", &VehicleTuning::gearRatios)
            .field("reverseRatio", &VehicleTuning::reverseRatio)
            .field("finalDrive", &VehicleTuning::finalDrive)
            .field("efficiency", &VehicleTuning::efficiency)
            .field("drive", &VehicleTuning::drive)
            .field("maxSpeedKmh", &VehicleTuning::maxSpeedKmh)
            .field("maxReverseKmh", &VehicleTuning::maxReverseKmh)
            .field("engineBraking", &VehicleTuning::engineBraking)
            .field("brakeForce", &VehicleTuning::brakeForce)
            .field("frontBrakeShare", &VehicleTuning::frontBrakeShare)
            .field("handbrakeForce", &VehicleTuning::handbrakeForce)
            .field("handbrakeRearGrip", &VehicleTuning::handbrakeRearGrip)
            .field("parkingBrakeForce", &VehicleTuning::parkingBrakeForce)
            .field("airDrag", &VehicleTuning::airDrag)
            .field("rollingResistance", &VehicleTuning::rollingResistance)
            .field("downforce", &VehicleTuning::downforce)
            .field("maxSteerAngle", &VehicleTuning::maxSteerAngle)
            .field("highSpeedSteerAngle", &VehicleTuning::highSpeedSteerAngle)
            .field("steerFadeKmh", &VehicleTuning::steerFadeKmh)
            .field("steerRate", &VehicleTuning::steerRate)
            .field("keySteerTime", &VehicleTuning::keySteerTime)
            .field("keySteerTimeFast", &VehicleTuning::keySteerTimeFast)
            .field("keySteerGrip", &VehicleTuning::keySteerGrip)
            .field("wheelRadius", &VehicleTuning::wheelRadius)
            .field("suspensionRestLength", &VehicleTuning::suspensionRestLength)
            .field("suspensionStiffness", &VehicleTuning::suspensionStiffness)
            .field("dampingCompression", &VehicleTuning::dampingCompression)
            .field("dampingRelaxation", &VehicleTuning::dampingRelaxation)
            .field("maxSuspensionTravelCm", &VehicleTuning::maxSuspensionTravelCm)
            .field("maxSuspensionForce", &VehicleTuning::maxSuspensionForce)
            .field("frictionSlip", &VehicleTuning::frictionSlip)
            .field("rollInfluence", &VehicleTuning::rollInfluence);
    }
};
} // namespace bt
