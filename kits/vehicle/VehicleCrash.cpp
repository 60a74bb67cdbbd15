/*
 * Reduces a collision to one strength from 0 to 1, which sets both the loudness of the crash sound
 * and the shake of the chase camera.
 */
#include "kits/vehicle/VehicleCrash.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "kits/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleCrash)

void VehicleCrash::describe(TypeBuilder<VehicleCrash>& t)
{
    t.field("crashSound", &VehicleCrash::crashSound)
        .field("minImpact", &VehicleCrash::minImpact)
        .field("fullImpact", &VehicleCrash::fullImpact);
}

void VehicleCrash::onCollisionEnter(const Collision& c)
{
    // How fast the two sides closed along the contact normal: a scrape along a wall is no crash.
    const float impact = std::abs(glm::dot(c.relativeVelocity, c.normal));
    if (impact < minImpact)
    {
        return;
    }
    // With the default 3 and 25 m/s, an impact of 14 gives 11 / 22 = 0.5. The floor of 0.1 keeps
    // the divisor positive when fullImpact is not set above minImpact.
    const float strength = math::clamp01((impact - minImpact) / std::max(fullImpact - minImpact, 0.1f));
    _lastStrength = strength;
    if (crashSound)
    {
        AudioSource* s = getComponent<AudioSource>();
        if (!s || s->loop)
        {
            s = &object().addComponent<AudioSource>();
            s->playOnAwake = false;
            s->maxDistance = 150.0f;
        }
        // The softest knock that counts still plays at a quarter of the volume; a strength of 0.5
        // plays at 0.625.
        s->playOneShot(crashSound, 0.25f + 0.75f * strength);
    }
    if (VehicleCamera* camera = VehicleCamera::instance().get();
        camera && camera->isActiveAndEnabled() && camera->targetTransform() == &transform())
    {
        camera->shake(strength);
    }
}
} // namespace bt
