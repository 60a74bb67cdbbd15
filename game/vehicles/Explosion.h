// Pushes every rigid body around a point away from it, once, when its object starts (a wreck's
// blast). The push lifts as well: it is aimed as if the centre lay 3 m lower. The force acts for one
// physics step, which moves a car a few metres per second; lighter bodies (the player, a ragdoll's
// bones, a bin) are thrown no faster than a blast throws a person, so nobody flies over the roofs.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class Explosion : public bt::Component
{
    BT_COMPONENT(Explosion, bt::Component)
public:
    static constexpr float UPWARDS_MODIFIER = 3.0f;
    static constexpr float MAX_THROW_SPEED = 6.0f; // m/s at the centre, falling off like the force

    float explosionForce = 0.0f;  // newtons at the centre, applied over one physics step
    float explosionRadius = 0.0f; // metres; the force falls off linearly to it
    bt::ObjectRef explosionPoint; // the centre

    static void describe(bt::TypeBuilder<Explosion>& t);

    // Pushes what lies around the centre now; returns how many bodies were pushed.
    int Explode();
    // The velocity change a body of `mass` whose centre of mass is `at` gets from a blast at `centre`.
    bt::Vec3 Push(float mass, const bt::Vec3& at, const bt::Vec3& centre) const;

    void onStart() override;
};
} // namespace game
