#include "game/vehicles/Explosion.h"

#include "engine/physics/Physics.h"

#include <algorithm>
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
        body->addExplosionForce(explosionForce, centre, explosionRadius, UPWARDS_MODIFIER);
        pushed.push_back(body);
    }
    return static_cast<int>(pushed.size());
}
} // namespace game
