// What a driving bot sees of the road ahead: two spheres, side by side as wide as a car, swept at
// bumper height along the line it is about to drive. Its own car, triggers, road nodes and ragdolls
// (cars drive over those) are not obstacles; everything else is: cars, wrecks, people, props, walls.
#pragma once

#include "engine/core/Core.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace game
{
struct SensorSettings
{
    float height = 0.8f;     // of the sweeps above the car's root (where its wheels meet the ground)
    float radius = 0.6f;     // of each sphere
    float sideOffset = 0.4f; // the two sweeps run this far left and right of the line
    uint32_t layerMask = 0;  // 0: every layer rays see but road nodes and ragdolls

    static SensorSettings Default() { return {}; }
};

struct Sighting
{
    // How far along the swept line the nearest obstacle begins (infinity: nothing in the way).
    float along = std::numeric_limits<float>::infinity();
    bt::ObjectRef object;

    bool seen() const { return along < std::numeric_limits<float>::infinity(); }
};

class ObstacleSensor
{
public:
    explicit ObstacleSensor(SensorSettings settings = SensorSettings::Default());

    // Sweeps along the line through `path` (world points; the first is where the car stands on it),
    // ignoring `car`'s own colliders and whatever starts nearer than `from` metres along the line
    // (beside the car rather than ahead of it).
    Sighting look(const bt::SceneObject& car, const std::vector<bt::Vec3>& path, float from) const;

    const SensorSettings& settings() const { return _settings; }

private:
    SensorSettings _settings;
};
} // namespace game
