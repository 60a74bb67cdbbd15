// A flat, endless road and a small car on it, stepped in simulated time.
#pragma once

#include "engine/physics/Physics.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/support/SceneFixture.h"

#include <functional>
#include <string>

namespace bt::test
{
// The car of the game's templates: root with the rigid body and the controller, the body collider
// two levels down, four wheels with their centres one radius above the ground. The road may climb
// toward +Z by a slope in degrees (the car is then dropped onto it from a little higher).
inline std::string carScene(const std::string& extraObjects = "", const std::string& carFields = "",
                            const std::string& extraParts = "", float slope = 0.0f)
{
    const std::string tilt = "[" + std::to_string(-slope) + ", 0, 0]";
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "rotation": )" + tilt + R"(,
       "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
      {"name": "Car", "position": [0, )" + (slope == 0.0f ? "0.05" : "0.3") + R"(, 0], "rotation": )" + tilt + R"(,
       "components": [
        {"type": "RigidBody", "mass": 1200, "centerOfMass": [0, 0.6, 0]},
        {"type": "VehicleController", "engineRunning": true)" + carFields + R"(}],
       "children": [
        {"name": "Body", "children": [{"name": "Shell", "tag": "VehicleCollider", "position": [0, 0.8, 0],
          "components": [{"type": "BoxCollider", "size": [1.7, 0.8, 4.0]}]}]},
        {"name": "FrontLeftWheel", "position": [-0.8, 0.34, 1.3]},
        {"name": "FrontRightWheel", "position": [0.8, 0.34, 1.3]},
        {"name": "RearLeftWheel", "position": [-0.8, 0.34, -1.3]},
        {"name": "RearRightWheel", "position": [0.8, 0.34, -1.3]})" +
           extraParts + "]}" + extraObjects + "]}";
}

class CarFixture : public SceneFixture
{
protected:
    static constexpr float DT = 0.02f; // one physics step per frame

    void loadCar(const std::string& extraObjects = "", const std::string& carFields = "",
                 const std::string& extraParts = "", float slope = 0.0f)
    {
        load(carScene(extraObjects, carFields, extraParts, slope));
        car = &component<VehicleController>("/Car");
        body = &component<RigidBody>("/Car");
    }
    void seconds(float s) { step(static_cast<int>(std::lround(s / DT)), DT); }
    // Steps until the condition holds or the time runs out; the simulated seconds it took (or -1).
    float secondsUntil(const std::function<bool()>& done, float limit)
    {
        for (int frame = 1; frame * DT <= limit + 1e-4f; ++frame)
        {
            step(1, DT);
            if (done())
            {
                return frame * DT;
            }
        }
        return -1.0f;
    }
    Transform& carTransform() { return car->transform(); }
    Vec3 position() { return carTransform().position(); }
    float uprightness() { return carTransform().up().y; }

    VehicleController* car = nullptr;
    RigidBody* body = nullptr;
};
} // namespace bt::test
