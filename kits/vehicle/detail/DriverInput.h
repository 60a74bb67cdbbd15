// The driver's controls for a car, read from InputKit's named axes and buttons (keyboard, gamepad
// and the dashboard's touch buttons all feed them).
#pragma once

#include "kits/vehicle/VehicleController.h"

namespace bt::detail
{
DriveInput readDriverInput();
} // namespace bt::detail
