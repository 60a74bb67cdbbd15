#include "kits/vehicle/detail/DriverInput.h"

#include "kits/input/InputKit.h"

#include <algorithm>

namespace bt::detail
{
DriveInput readDriverInput()
{
    DriveInput in;
    in.throttle = std::clamp(InputKit::getAxis("Vertical"), -1.0f, 1.0f);
    in.steering = std::clamp(InputKit::getAxis("Horizontal"), -1.0f, 1.0f);
    in.handbrake = InputKit::getButton("Handbrake");
    return in;
}
} // namespace bt::detail
