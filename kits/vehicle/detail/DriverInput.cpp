#include "kits/vehicle/detail/DriverInput.h"

#include "kits/input/InputKit.h"

#include <algorithm>

namespace bt::detail
{
DriveInput readDriverInput()
{
    DriveInput in;
    // The stick (or W/S) and a gamepad's pedals both drive; the keys that also feed the pedals
    // only saturate the sum.
    const float pedals = InputKit::getAxis("Throttle") - InputKit::getAxis("Brake");
    in.throttle = std::clamp(InputKit::getAxis("Vertical") + pedals, -1.0f, 1.0f);
    in.steering = std::clamp(InputKit::getAxis("Horizontal"), -1.0f, 1.0f);
    in.digitalSteering = InputKit::isAxisDigital("Horizontal");
    in.handbrake = InputKit::getButton("Handbrake");
    return in;
}
} // namespace bt::detail
