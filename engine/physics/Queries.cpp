/*
 * Gives game code free functions for scene queries and gravity, forwarding each call to the
 * current world's PhysicsWorld. That world is looked up on every call and nothing is kept here, so
 * results follow whichever world is current. Overloads that return a vector fill a local one and
 * drop the count.
 */
#include "engine/physics/Queries.h"

#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace bt::Physics
{
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers)
{
    return PhysicsWorld::get().raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers)
{
    // The hit details are thrown away; this overload serves callers who only ask whether something
    // is in the way.
    RaycastHit hit;
    return PhysicsWorld::get().raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                   QueryTriggers triggers)
{
    std::vector<RaycastHit> out;
    PhysicsWorld::get().raycastAll(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

int raycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers)
{
    // The span is passed through unchanged, so results land directly in the caller's memory and
    // the return value tells how many entries are valid.
    return PhysicsWorld::get().raycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers);
}

int overlapSphere(Vec3 centre, float radius, std::vector<Ref<Collider>>& out, uint32_t layerMask,
                  QueryTriggers triggers)
{
    return PhysicsWorld::get().overlapSphere(centre, radius, out, layerMask, triggers);
}

std::vector<Ref<Collider>> overlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers)
{
    std::vector<Ref<Collider>> out;
    PhysicsWorld::get().overlapSphere(centre, radius, out, layerMask, triggers);
    return out;
}

int overlapSphereNonAlloc(Vec3 centre, float radius, std::span<Ref<Collider>> out, uint32_t layerMask,
                          QueryTriggers triggers)
{
    return PhysicsWorld::get().overlapSphereNonAlloc(centre, radius, out, layerMask, triggers);
}

std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                      uint32_t layerMask, QueryTriggers triggers)
{
    std::vector<RaycastHit> out;
    // Unlike rays, sweeps need a finite length: an infinite or NaN distance gives an empty list
    // without reaching the physics world.
    if (std::isfinite(maxDistance))
    {
        PhysicsWorld::get().sphereCastAll(origin, radius, direction, out, maxDistance, layerMask, triggers);
    }
    return out;
}

Vec3 gravity() { return PhysicsWorld::get().gravity(); }
// A non-finite vector leaves gravity as it was, because PhysicsWorld::setGravity returns early on
// it.
void setGravity(Vec3 g) { PhysicsWorld::get().setGravity(g); }
} // namespace bt::Physics
