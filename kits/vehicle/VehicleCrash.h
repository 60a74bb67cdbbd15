// On a car's root: a hard knock (the car striking a wall, a post or another car) plays a crash
// sound as loud as the knock was hard and shakes the chase camera when it follows this car. The
// harm a crash does is not its business.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

namespace bt
{
class VehicleCrash : public Component
{
    BT_COMPONENT(VehicleCrash, Component)
public:
    static void describe(TypeBuilder<VehicleCrash>& t);

    Asset<AudioClip> crashSound;
    float minImpact = 3.0f;   // m/s of closing speed below which a touch is no crash
    float fullImpact = 25.0f; // m/s at which the sound and the shake are at their strongest

    // 0..1 of the latest crash (0 before any), for the camera and tests.
    float lastStrength() const { return _lastStrength; }

    void onCollisionEnter(const Collision& c) override;

private:
    float _lastStrength = 0.0f;
};
} // namespace bt
