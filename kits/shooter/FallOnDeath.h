// For things that take hits and die without a character to fall (a shooting target, a dummy): on
// "OnDead" the object becomes a physics body and topples the way the last shot pushed it.
#pragma once

#include "engine/core/Component.h"
#include "kits/shooter/HitRecord.h"

namespace bt
{
class FallOnDeath : public Component
{
    BT_COMPONENT(FallOnDeath, Component)
public:
    static void describe(TypeBuilder<FallOnDeath>& t);

    float mass = 40.0f;
    float push = 2.0f; // metres per second the top is knocked away

    void OnHit(const HitRecord& hit);
    void OnDead();

private:
    Vec3 _push{0.0f};
};
} // namespace bt
