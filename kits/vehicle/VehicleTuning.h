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

    // Each figure within what a car can have (gearRatios: how many gears): a tuning that could
    // not drive, or would throw the car about, is refused where it is read.
    template <class B>
    static void describe(B& t)
    {
        t.field("peakTorque", &VehicleTuning::peakTorque, Range{1, 100000})
            .field("peakTorqueRpm", &VehicleTuning::peakTorqueRpm, Range{100, 30000})
            .field("idleRpm", &VehicleTuning::idleRpm, Range{100, 30000})
            .field("maxRpm", &VehicleTuning::maxRpm, Range{100, 30000})
            .field("upshiftRpm", &VehicleTuning::upshiftRpm, Range{100, 30000})
            .field("downshiftRpm", &VehicleTuning::downshiftRpm, Range{100, 30000})
            .field("gearRatios", &VehicleTuning::gearRatios, Range{1, 12})
            .field("reverseRatio", &VehicleTuning::reverseRatio, Range{0.05, 20})
            .field("finalDrive", &VehicleTuning::finalDrive, Range{0.1, 20})
            .field("efficiency", &VehicleTuning::efficiency, Range{0.05, 1})
            .field("drive", &VehicleTuning::drive)
            .field("maxSpeedKmh", &VehicleTuning::maxSpeedKmh, Range{1, 1000})
            .field("maxReverseKmh", &VehicleTuning::maxReverseKmh, Range{0, 300})
            .field("engineBraking", &VehicleTuning::engineBraking, Range{0, 1000000})
            .field("brakeForce", &VehicleTuning::brakeForce, Range{0, 10000000})
            .field("frontBrakeShare", &VehicleTuning::frontBrakeShare, Range{0, 1})
            .field("handbrakeForce", &VehicleTuning::handbrakeForce, Range{0, 10000000})
            .field("handbrakeRearGrip", &VehicleTuning::handbrakeRearGrip, Range{0, 10})
            .field("parkingBrakeForce", &VehicleTuning::parkingBrakeForce, Range{0, 10000000})
            .field("airDrag", &VehicleTuning::airDrag, Range{0, 100})
            .field("rollingResistance", &VehicleTuning::rollingResistance, Range{0, 1000000})
            .field("downforce", &VehicleTuning::downforce, Range{0, 100})
            .field("maxSteerAngle", &VehicleTuning::maxSteerAngle, Range{0, 80})
            .field("highSpeedSteerAngle", &VehicleTuning::highSpeedSteerAngle, Range{0, 80})
            .field("steerFadeKmh", &VehicleTuning::steerFadeKmh, Range{1, 1000})
            .field("steerRate", &VehicleTuning::steerRate, Range{1, 10000})
            .field("keySteerTime", &VehicleTuning::keySteerTime, Range{0, 10})
            .field("keySteerTimeFast", &VehicleTuning::keySteerTimeFast, Range{0, 10})
            .field("keySteerGrip", &VehicleTuning::keySteerGrip, Range{0, 100})
            .field("wheelRadius", &VehicleTuning::wheelRadius, Range{0.05, 5})
            .field("suspensionRestLength", &VehicleTuning::suspensionRestLength, Range{0, 5})
            .field("suspensionStiffness", &VehicleTuning::suspensionStiffness, Range{0, 1000})
            .field("dampingCompression", &VehicleTuning::dampingCompression, Range{0, 100})
            .field("dampingRelaxation", &VehicleTuning::dampingRelaxation, Range{0, 100})
            .field("maxSuspensionTravelCm", &VehicleTuning::maxSuspensionTravelCm, Range{0, 200})
            .field("maxSuspensionForce", &VehicleTuning::maxSuspensionForce, Range{0, 10000000})
            .field("frictionSlip", &VehicleTuning::frictionSlip, Range{0, 100})
            .field("rollInfluence", &VehicleTuning::rollInfluence, Range{0, 1});
    }
};
} // namespace bt
