// Pushes every rigid body around a point away from it, once, when its object starts (a wreck's
// blast). The push lifts as well: it is aimed as if the centre lay 3 m lower.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class Explosion : public bt::Component
{
    BT_COMPONENT(Explosion, bt::Component)
public:
    static constexpr float UPWARDS_MODIFIER = 3.0f;

    float explosionForce = 0.0f;  // newtons at the centre, applied over one physics step
    float explosionRadius = 0.0f; // metres; the force falls off linearly to it
    bt::ObjectRef explosionPoint; // the centre

    static void describe(bt::TypeBuilder<Explosion>& t);

    // Pushes what lies around the centre now; returns how many bodies were pushed.
    int Explode();

    void onStart() override;
};
} // namespace game
