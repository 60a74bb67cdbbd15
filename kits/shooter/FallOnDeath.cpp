/*
 * Makes an object topple when its death message arrives. OnHit() stores a level push direction
 * that OnDead() reads, so the hit has to come first to have an effect.
 */
#include "kits/shooter/FallOnDeath.h"

#include "engine/physics/RigidBody.h"

namespace bt
{
BT_REGISTER_COMPONENT(FallOnDeath)

void FallOnDeath::describe(TypeBuilder<FallOnDeath>& t)
{
    t.field("mass", &FallOnDeath::mass)
        .field("push", &FallOnDeath::push)
        .method(ON_HIT_MESSAGE, &FallOnDeath::OnHit)
        .method(ON_DEAD_MESSAGE, &FallOnDeath::OnDead);
}

void FallOnDeath::OnHit(const HitRecord& hit)
{
    const Vec3 away = -Vec3(hit.normal.x, 0.0f, hit.normal.z);
    // A hit on level ground has no sideways part, so the earlier push stays.
    if (math::sqrLength(away) > 1e-6f)
    {
        _push = math::normalized(away);
    }
}

void FallOnDeath::OnDead()
{
    if (getComponent<RigidBody>())
    {
        return; // already falling
    }
    // A rigid body added now takes over the object's colliders: the fixed thing becomes loose.
    RigidBody& body = object().addComponent<RigidBody>();
    body.setMass(mass);
    const Vec3 away = _push != Vec3(0.0f) ? _push : -transform().forward();
    // Mass 40 and push 2 give an impulse of 80.
    body.addForceAtPosition(away * (push * mass), transform().position() + transform().up() * 0.8f, ForceMode::Impulse);
}
} // namespace bt
