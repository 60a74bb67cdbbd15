#include "game/vehicles/Explosion.h"

#include "engine/physics/Physics.h"
#include "game/common/GameEvents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{
BT_REGISTER_COMPONENT(Explosion)

void Explosion::describe(bt::TypeBuilder<Explosion>& t)
{
    t.field("explosionForce", &Explosion::explosionForce)
        .field("explosionRadius", &Explosion::explosionRadius)
        .field("explosionPoint", &Explosion::explosionPoint)
        .method("Explode", &Explosion::Explode);
}

void Explosion::onStart() { Explode(); }

bt::Vec3 Explosion::Push(float mass, const bt::Vec3& at, const bt::Vec3& centre) const
{
    if (!(mass > 0.0f) || !(explosionRadius > 0.0f) || !std::isfinite(explosionForce))
    {
        return bt::Vec3(0.0f);
    }
    const float distance = bt::math::length(at - centre);
    if (distance > explosionRadius)
    {
        return bt::Vec3(0.0f);
    }
    const float falloff = 1.0f - distance / explosionRadius;
    // Aimed from a centre lowered by the modifier, so what stands beside the blast lifts.
    bt::Vec3 dir = at - (centre - bt::Vec3(0.0f, UPWARDS_MODIFIER, 0.0f));
    const float len = bt::math::length(dir);
    dir = len > 1e-6f ? dir / len : bt::Vec3(0.0f, 1.0f, 0.0f);
    // The force acts for one physics step; what that gives a car it gives, but a body light enough
    // to be flung faster than a blast throws a person keeps to that cap (with the same fall-off).
    const float impulse = explosionForce * bt::Time::fixedDeltaTime() * falloff;
    const float speed = std::min(impulse / mass, MAX_THROW_SPEED * falloff);
    return dir * speed;
}

int Explosion::Explode()
{
    const bt::SceneObject* point = explosionPoint.get();
    const bt::Vec3 centre = point ? point->transform().position() : transform().position();
    // Cars and ragdolls carry their body on a parent of their colliders: every collider pushes the
    // body that moves it, and a body with several colliders in the sphere is pushed once.
    std::vector<bt::RigidBody*> pushed;
    for (const bt::Ref<bt::Collider>& ref : bt::Physics::overlapSphere(centre, explosionRadius))
    {
        const bt::Collider* c = ref.get();
        bt::RigidBody* body = c ? c->attachedRigidBody().get() : nullptr;
        if (!body || body->isKinematic() || std::find(pushed.begin(), pushed.end(), body) != pushed.end())
        {
            continue;
        }
        pushed.push_back(body);
        const bt::Vec3 push = Push(body->mass(), body->worldCenterOfMass(), centre);
        if (push != bt::Vec3(0.0f))
        {
            body->addForce(push, bt::ForceMode::VelocityChange);
        }
    }
    GameEvents::of(world()).publish(ExplosionWentOff{object(), centre, explosionRadius});
    return static_cast<int>(pushed.size());
}
} // namespace game
