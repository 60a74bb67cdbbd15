#include "kits/vehicle/detail/WheelRaycaster.h"

#include "engine/physics/ExactRay.h"

#include <algorithm>

namespace bt::detail
{
namespace
{
struct WheelRay : btCollisionWorld::ClosestRayResultCallback
{
    WheelRay(const btVector3& from, const btVector3& to, const btRigidBody& ownChassis,
             const std::vector<const btCollisionObject*>& ignoredObjects)
        : ClosestRayResultCallback(from, to), chassis(ownChassis), ignored(ignoredObjects)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!ClosestRayResultCallback::needsCollision(proxy))
        {
            return false;
        }
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == &chassis || !obj->hasContactResponse())
        {
            return false;
        }
        if (std::find(ignored.begin(), ignored.end(), obj) != ignored.end())
        {
            return false;
        }
        // Plain boxes (the road, kerbs) are tested exactly here: Bullet's own cast can miss a wide
        // floor right under the wheel.
        const ExactRayHit box = exactBoxRay(*obj, m_rayFromWorld, m_rayToWorld);
        if (box.tested && box.hit && box.fraction < m_closestHitFraction)
        {
            btCollisionWorld::LocalRayResult r(obj, nullptr, btVector3(box.normal[0], box.normal[1], box.normal[2]),
                                               box.fraction);
            const_cast<WheelRay*>(this)->addSingleResult(r, true);
        }
        return !box.tested;
    }

    const btRigidBody& chassis;
    const std::vector<const btCollisionObject*>& ignored;
};
} // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result)
{
    WheelRay ray(from, to, _chassis, _ignored);
    if (const btBroadphaseProxy* own = _chassis.getBroadphaseHandle())
    {
        // Meet exactly what the chassis meets.
        ray.m_collisionFilterGroup = own->m_collisionFilterGroup;
        ray.m_collisionFilterMask = own->m_collisionFilterMask;
    }
    _world.rayTest(from, to, ray);
    if (!ray.hasHit())
    {
        return nullptr;
    }
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    // The vehicle treats what it stands on as a rigid body; plain static objects stand in as the
    // fixed body, which never moves.
    if (const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject))
    {
        return const_cast<btRigidBody*>(body);
    }
    return &btTypedConstraint::getFixedBody();
}
} // namespace bt::detail
