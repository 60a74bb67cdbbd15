// Scene queries on the current world's physics: rays and sphere overlaps. Results are sorted by
// distance; a ray that starts inside a collider does not hit that collider. Non-finite input is
// refused with a failed (empty) result. Triggers are included unless QueryTriggers::Ignore.
#pragma once

#include "engine/core/Layers.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bt
{
class Collider;

namespace Physics
{
// The nearest hit along the ray; maxDistance may be INFINITE_DISTANCE.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
             uint32_t layerMask = Layers::defaultRayMask(), QueryTriggers triggers = QueryTriggers::Collide);
bool raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITE_DISTANCE,
             uint32_t layerMask = Layers::defaultRayMask(), QueryTriggers triggers = QueryTriggers::Collide);
// Every collider along the ray once, nearest first.
std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITE_DISTANCE,
                                   uint32_t layerMask = Layers::defaultRayMask(),
                                   QueryTriggers triggers = QueryTriggers::Collide);
// The nearest hits into the caller's buffer (at most its size); returns how many were written.
// Allocates nothing.
int raycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance = INFINITE_DISTANCE,
                    uint32_t layerMask = Layers::defaultRayMask(), QueryTriggers triggers = QueryTriggers::Collide);
// Colliders whose shape touches the sphere (surface at exactly the radius counts). Clears `out`.
int overlapSphere(Vec3 centre, float radius, std::vector<Ref<Collider>>& out, uint32_t layerMask = ALL_LAYERS,
                  QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Ref<Collider>> overlapSphere(Vec3 centre, float radius, uint32_t layerMask = ALL_LAYERS,
                                         QueryTriggers triggers = QueryTriggers::Collide);
// Into a caller's buffer, at most its size; allocates nothing. Returns how many were written.
int overlapSphereNonAlloc(Vec3 centre, float radius, std::span<Ref<Collider>> out, uint32_t layerMask = ALL_LAYERS,
                          QueryTriggers triggers = QueryTriggers::Collide);

// Every collider a sphere of this radius would touch, swept from `origin` along the direction,
// once each, nearest first; a hit's distance is how far the sphere's centre travelled, its point
// where the surfaces touch. The length must be finite.
std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = Layers::defaultRayMask(),
                                      QueryTriggers triggers = QueryTriggers::Collide);

Vec3 gravity();
void setGravity(Vec3 g);
} // namespace Physics
} // namespace bt
