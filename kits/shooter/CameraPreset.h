// One view of the third-person camera for one stance of the character: where it orbits, where it
// sits relative to that point, an extra turn of the view, and its field of view.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace bt
{
struct CameraPreset
{
    // Named as the camera's other designer fields are (States, Target), in content and --dump too.
    Vec3 Pivot{0.0f};       // orbit point, relative to the character's pivot, in the pivot's rotation
    Vec3 Offset{0.0f};      // camera position relative to the orbit point, in the orbit rotation
    Vec3 Orientation{0.0f}; // extra Euler degrees applied to the look direction
    float FOV = 60.0f;      // vertical field of view, degrees

    bool operator==(const CameraPreset&) const = default;
    static void describe(RecordBuilder<CameraPreset>& b);
};
} // namespace bt
