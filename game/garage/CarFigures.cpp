/*
 * Works out a car's garage figures by simulating a full-throttle run in small time steps and by
 * simple steering geometry. ofModel gathers tuning, mass and wheelbase from a car's components and
 * passes them to of, which does the sums.
 */
#include "game/garage/CarFigures.h"

#include "engine/physics/RigidBody.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
constexpr float KMH = 3.6f;
constexpr float GRAVITY = 9.81f;
constexpr float STEP = 0.01f;
constexpr float LONGEST_RUN = 120.0f; // seconds: a car still gaining after this has reached its top

// Share of the car's weight on the driven wheels, standing.
float drivenShare(bt::DriveWheels drive) { return drive == bt::DriveWheels::All ? 1.0f : 0.5f; }
} // namespace

CarFigures CarFigures::of(const bt::VehicleTuning& tuning, float mass, float wheelbase)
{
    CarFigures f;
    // Keeps the division by m below from meeting zero.
    const float m = std::max(mass, 1.0f);
    const float grip = tuning.frictionSlip * GRAVITY * m * drivenShare(tuning.drive);
    bt::Drivetrain drivetrain;
    float v = 0.0f;
    for (float t = 0.0f; t < LONGEST_RUN; t += STEP)
    {
        drivetrain.update(tuning, v, 1);
        // The tyres pass on no more than their grip, however strong the engine.
        const float push = std::min(drivetrain.wheelForce(tuning, v, 1.0f), grip);
        const float drag = tuning.airDrag * v * v + tuning.rollingResistance;
        const float dv = (push - drag) / m * STEP;
        // Zero doubles as "not reached yet", so only the first crossing is recorded.
        if (f.zeroTo100Seconds == 0.0f && (v + dv) * KMH >= 100.0f)
        {
            f.zeroTo100Seconds = t + STEP;
        }
        // The first second is exempt, so a weak start does not end the run.
        if (dv < 1e-5f && t > 1.0f)
        {
            break;
        }
        // Drag larger than the push must not roll the car backwards.
        v = std::max(v + dv, 0.0f);
    }
    f.topSpeedKmh = std::min(v * KMH, tuning.maxSpeedKmh);
    // The clamp keeps the sine above zero. A 2.5 m wheelbase at 30 degrees gives 5 / 0.5 = 10 m.
    const float lock = std::clamp(tuning.maxSteerAngle, 1.0f, 89.0f) * bt::math::DEG2RAD;
    f.turningCircleMetres = 2.0f * std::max(wheelbase, 0.1f) / std::sin(lock);
    return f;
}

bool CarFigures::ofModel(const bt::SceneObject& car, CarFigures& out)
{
    const bt::VehicleController* controller = car.getComponentInChildren<bt::VehicleController>(true);
    if (!controller)
    {
        return false;
    }
    const bt::RigidBody* body = controller->getComponent<bt::RigidBody>();
    // The wheels by the names the controller finds them by, front and rear on the left side.
    const bt::Transform* front = controller->transform().findDeep("FrontLeftWheel");
    const bt::Transform* rear = controller->transform().findDeep("RearLeftWheel");
    // Falls back to 2.5 when either wheel is not found.
    const float wheelbase = front && rear ? std::abs(front->localPosition().z - rear->localPosition().z) : 2.5f;
    out = of(controller->tuning, body ? body->mass() : 1000.0f, wheelbase);
    return true;
}
} // namespace game
