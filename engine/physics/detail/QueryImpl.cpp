// Ray casts and sphere overlaps over Bullet's broadphase, with our layer, trigger and
// inside-the-collider rules.
#include "engine/core/Layers.h"
#include "engine/physics/ExactRay.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/physics/detail/ShapeTests.h"

#include <algorithm>
#include <cmath>

namespace bt
{
using namespace detail;

namespace
{
// Used at two levels: the Proxy overload throws out whole Bullet objects early, and the
// ColliderRecord overload then judges the one collider that was hit. Both must pass, since the
// colliders built into one body can sit on objects with different layers.
struct QueryFilter
{
    uint32_t mask = 0;
    bool triggers = true;

    // Layers are read live, so a layer set by code this frame already counts.
    bool accepts(const Proxy& p) const
    {
        // A body's shared shape has no single collider, so the rigid body's object supplies the
        // layer. A proxy with a null collider must therefore have a body.
        const SceneObject& obj = p.collider ? p.collider->collider->object() : p.body->rigidBody->object();
        return (mask & Layers::bit(obj.layer())) != 0 && (triggers || !p.trigger);
    }
    bool accepts(const ColliderRecord& rec) const
    {
        return (mask & Layers::bit(rec.collider->object().layer())) != 0 && (triggers || !rec.trigger);
    }
};

// Common part of the three ray callbacks. A derived type decides in addSingleResult what to keep,
// and the fraction it returns tells Bullet how far along the ray hits still matter. setupRay must
// fill these fields before rayTest runs.
struct RayBase : btCollisionWorld::RayResultCallback
{
    QueryFilter filter;
    btVector3 from;
    btVector3 dir;
    // Scales Bullet's 0 to 1 fractions to world distance: fraction 0.25 of length 40 is a hit at
    // 10. This holds only while dir has unit length.
    btScalar length = 0;

    // The order of the tests matters: castBoxExactly can report a hit as a side effect, so the
    // filter has to run before it. The result is false for a box that was already tested, which
    // keeps Bullet from reporting it a second time.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Proxy* p = proxyOf(obj);
        return p && filter.accepts(*p) && !castBoxExactly(*obj);
    }

    // Plain boxes (floors, walls, kerbs) are tested here, exactly, and then skipped by Bullet.
    bool castBoxExactly(const btCollisionObject& obj) const
    {
        const ExactRayHit box = exactBoxRay(obj, from, from + dir * length);
        // A box beyond the current limit is dropped here, as Bullet would do with its own hits.
        // The limit shrinks for NearestRay and for a full BufferRay, and stays put for AllRay.
        if (box.tested && box.hit && box.fraction <= m_closestHitFraction)
        {
            const btVector3 n(box.normal[0], box.normal[1], box.normal[2]);
            btCollisionWorld::LocalRayResult r(&obj, nullptr, n, box.fraction);
            // Bullet asks this from a const function; reporting the hit is what it would do next.
            const_cast<RayBase*>(this)->addSingleResult(r, true);
        }
        // True also when the box was tested and missed, so Bullet does not try it again. False
        // leaves the object to Bullet.
        return box.tested;
    }

    // The collider hit, or null when it is filtered out or the ray starts inside it.
    ColliderRecord* hitCollider(const btCollisionWorld::LocalRayResult& r) const
    {
        // For a compound, Bullet stores the child index in m_triangleIndex, which is how
        // colliderOf finds the right solid. For a mesh the same field is a triangle number, but
        // colliderOf returns an object's own collider before it looks at the index.
        const Proxy* p = proxyOf(r.m_collisionObject);
        ColliderRecord* rec = p ? colliderOf(*p, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!rec || !rec->shape || !filter.accepts(*rec))
        {
            return nullptr;
        }
        // The start point is taken into the shape's own frame for the test. shapeContainsPoint
        // answers false for triangle meshes, so a mesh is not dropped by this rule.
        if (shapeContainsPoint(*rec->shape, shapeWorldTransform(*rec).invXform(from)))
        {
            return nullptr;
        }
        return rec;
    }

    // Turns a local normal by the object's rotation. A near-zero normal cannot be normalised, so
    // the hit then faces straight back along the ray.
    btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) const
    {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return n.fuzzyZero() ? -dir : n.normalized();
    }

    // The fraction must belong to the same hit as rec and normal. A collider without a body gives
    // a null rigidBody.
    RaycastHit makeHit(const ColliderRecord& rec, btScalar fraction, const btVector3& normal) const
    {
        RaycastHit h;
        h.distance = fraction * length;
        h.point = fromBt(from + dir * h.distance);
        h.normal = fromBt(normal);
        h.collider = Ref<Collider>(rec.collider);
        h.rigidBody = Ref<RigidBody>(rec.body ? rec.body->rigidBody : nullptr);
        h.isTrigger = rec.trigger;
        return h;
    }
};

// Stores only the record and normal during the cast; raycast builds the single RaycastHit
// afterwards from these and m_closestHitFraction.
struct NearestRay : RayBase
{
    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        ColliderRecord* rec = hitCollider(r);
        if (!rec)
        {
            // The limit is returned unchanged, so a rejected collider does not hide what lies
            // behind it.
            return m_closestHitFraction;
        }
        // No comparison is needed, because Bullet and castBoxExactly report only hits within the
        // current limit. Lowering it here lets Bullet skip everything farther away.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = rec;
        normal = worldNormal(r, normalInWorldSpace);
        return r.m_hitFraction;
    }
};

// Leaves m_closestHitFraction alone, so Bullet keeps reporting along the full length. The hits
// arrive unsorted and may repeat a collider; raycastAll puts that right.
struct AllRay : RayBase
{
    std::vector<RaycastHit>* out = nullptr;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        if (ColliderRecord* rec = hitCollider(r))
        {
            out->push_back(makeHit(*rec, r.m_hitFraction, worldNormal(r, normalInWorldSpace)));
        }
        return m_closestHitFraction;
    }
};

// Keeps the nearest hits, one per collider, sorted, in the caller's buffer.
struct BufferRay : RayBase
{
    // Must not be empty: addSingleResult indexes the last slot. raycastNonAlloc returns early for
    // an empty span.
    std::span<RaycastHit> hits;
    // The first count entries are valid, ascend by distance and hold each collider at most once.
    // Each insertion keeps it so.
    size_t count = 0;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        ColliderRecord* rec = hitCollider(r);
        if (!rec)
        {
            return m_closestHitFraction;
        }
        const float distance = r.m_hitFraction * length;
        const Ref<Collider> key(rec->collider);
        for (size_t i = 0; i < count; ++i)
        {
            if (hits[i].collider == key)
            {
                if (hits[i].distance <= distance)
                {
                    return m_closestHitFraction; // a mesh's farther triangle
                }
                // A nearer hit on a known collider removes the old entry, then goes in like a new
                // one. With distances 3, 5, 8, finding the collider at 8 again at 4 leaves 3, 5
                // and ends as 3, 4, 5.
                std::move(hits.begin() + static_cast<std::ptrdiff_t>(i + 1), hits.begin() + static_cast<std::ptrdiff_t>(count),
                          hits.begin() + static_cast<std::ptrdiff_t>(i));
                --count;
                break;
            }
        }
        if (count == hits.size() && hits[count - 1].distance <= distance)
        {
            return m_closestHitFraction;
        }
        // When the buffer is full this starts at the last slot, so the farthest hit is
        // overwritten. With 2, 5, 9 in three slots and a new 4, the 5 moves over the 9, the 2
        // stops the loop, and the result is 2, 4, 5.
        size_t at = std::min(count, hits.size() - 1);
        while (at > 0 && hits[at - 1].distance > distance)
        {
            if (at < hits.size())
            {
                hits[at] = std::move(hits[at - 1]);
            }
            --at;
        }
        hits[at] = makeHit(*rec, r.m_hitFraction, worldNormal(r, normalInWorldSpace));
        count = std::min(count + 1, hits.size());
        if (count == hits.size())
        {
            // Full: nothing beyond the farthest kept hit can enter, so Bullet may skip it.
            m_closestHitFraction = hits[count - 1].distance / length;
        }
        return m_closestHitFraction;
    }
};

// An infinite maxDistance is allowed, as rayLength cuts it. The direction need not be a unit
// vector, but one too short to normalise is refused.
bool validRay(const Vec3& origin, const Vec3& direction, float maxDistance)
{
    return math::isFinite(origin) && math::isFinite(direction) && !std::isnan(maxDistance) && maxDistance > 0.0f &&
           glm::dot(direction, direction) > 1e-20f;
}

template <class Ray>
void setupRay(Ray& ray, const Vec3& origin, const Vec3& direction, float length, uint32_t mask, QueryTriggers triggers)
{
    // Normalising the direction makes the reported distances world units, whatever length of
    // vector the caller passed.
    ray.filter = QueryFilter{mask, triggers == QueryTriggers::Collide};
    ray.from = toBt(origin);
    ray.dir = toBt(glm::normalize(direction));
    ray.length = length;
}
} // namespace

// Queries call this before they read the broadphase, including its bounds in rayLength. The dirty
// test comes after takeMoves, so a rebuild that a move calls for is done in this same query.
void PhysicsWorld::Impl::syncForQuery()
{
    takeMoves();
    if (structureDirty)
    {
        flush();
    }
}

// For example, from the origin with world bounds (0,0,0) to (3,4,0), the farthest corner is 5
// away, so an infinite ray gets length 6 while a maxDistance of 2 stays 2.
float PhysicsWorld::Impl::rayLength(const btVector3& from, float maxDistance) const
{
    // An unlimited ray ends just past the farthest corner of everything in the world, which keeps
    // Bullet's arithmetic precise.
    btVector3 min;
    btVector3 max;
    broadphase.getBroadphaseAabb(min, max);
    btScalar far = 0;
    for (int i = 0; i < 8; ++i)
    {
        // The three bits of i choose min or max per axis: i = 5 is binary 101, so max x, min y,
        // max z.
        const btVector3 corner((i & 1) ? max.x() : min.x(), (i & 2) ? max.y() : min.y(), (i & 4) ? max.z() : min.z());
        far = std::max(far, (corner - from).length());
    }
    // The extra unit also keeps the length above zero for a positive maxDistance, and BufferRay
    // divides by it.
    return std::min(maxDistance, far + 1.0f);
}

// Returns false and leaves hit untouched when the input is invalid or nothing is struck.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers)
{
    if (!validRay(origin, direction, maxDistance))
    {
        return false;
    }
    _impl->syncForQuery();
    NearestRay ray;
    setupRay(ray, origin, direction, _impl->rayLength(toBt(origin), maxDistance), layerMask, triggers);
    _impl->dynamics.rayTest(ray.from, ray.from + ray.dir * ray.length, ray);
    if (!ray.best)
    {
        return false;
    }
    hit = ray.makeHit(*ray.best, ray.m_closestHitFraction, ray.normal);
    return true;
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers)
{
    // Cleared before the input check, so a refused ray also leaves an empty list.
    out.clear();
    if (!validRay(origin, direction, maxDistance))
    {
        return 0;
    }
    _impl->syncForQuery();
    AllRay ray;
    ray.out = &out;
    setupRay(ray, origin, direction, _impl->rayLength(toBt(origin), maxDistance), layerMask, triggers);
    _impl->dynamics.rayTest(ray.from, ray.from + ray.dir * ray.length, ray);
    // Sorting has to come before the duplicate pass: the first entry of each collider is then its
    // nearest, and the later ones can go.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // One hit per collider (a mesh is crossed at several triangles): keep the nearest.
    for (size_t i = 0; i < out.size(); ++i)
    {
        for (size_t j = i + 1; j < out.size();)
        {
            // After an erase the next entry slides into index j, so j advances only when nothing
            // was removed.
            j = out[j].collider == out[i].collider ? (out.erase(out.begin() + static_cast<std::ptrdiff_t>(j)), j) : j + 1;
        }
    }
    return static_cast<int>(out.size());
}

// The buffer is not cleared: only the first entries, as many as the returned count, belong to this
// cast.
int PhysicsWorld::raycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                                  uint32_t layerMask, QueryTriggers triggers)
{
    if (hits.empty() || !validRay(origin, direction, maxDistance))
    {
        return 0;
    }
    _impl->syncForQuery();
    BufferRay ray;
    ray.hits = hits;
    setupRay(ray, origin, direction, _impl->rayLength(toBt(origin), maxDistance), layerMask, triggers);
    _impl->dynamics.rayTest(ray.from, ray.from + ray.dir * ray.length, ray);
    return static_cast<int>(ray.count);
}

namespace
{
// Visits each collider whose shape touches the sphere, once.
template <class Visit>
struct SphereOverlap : btBroadphaseAabbCallback
{
    QueryFilter filter;
    btVector3 centre;
    btScalar radius = 0;
    Visit visit;
    // Set once the visitor has had enough. Later process calls then return at once, which keeps
    // overlapSphereNonAlloc from writing past its span even if the broadphase goes on calling.
    bool stopped = false;

    SphereOverlap(Visit v) : visit(std::move(v)) {}

    // The visitor returns true to continue. A false result here means stop, not that this collider
    // missed the sphere.
    bool test(ColliderRecord& rec)
    {
        if (filter.accepts(rec) && rec.shape &&
            shapeOverlapsSphere(*rec.shape, shapeWorldTransform(rec), centre, radius))
        {
            stopped = !visit(rec);
        }
        return !stopped;
    }

    // The broadphase matches bounding boxes only, so each candidate still needs the exact shape
    // test in test().
    bool process(const btBroadphaseProxy* proxy) override
    {
        const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (stopped || !p || !filter.accepts(*p))
        {
            return !stopped;
        }
        if (p->collider)
        {
            return test(*p->collider);
        }
        // Only solids are walked, because a trigger has its own collision object and reaches
        // process through that.
        for (ColliderRecord* rec : p->body->solids)
        {
            if (!test(*rec))
            {
                return false;
            }
        }
        return true;
    }
};

// A radius of zero is allowed here and asks what lies at a point; sphereCastAll demands more than
// zero.
bool validSphere(const Vec3& centre, float radius)
{
    return math::isFinite(centre) && std::isfinite(radius) && radius >= 0.0f;
}

template <class Visit>
void overlap(PhysicsWorld::Impl& impl, const Vec3& centre, float radius, uint32_t mask, QueryTriggers triggers,
             Visit visit)
{
    impl.syncForQuery();
    SphereOverlap<Visit> q(std::move(visit));
    q.filter = QueryFilter{mask, triggers == QueryTriggers::Collide};
    q.centre = toBt(centre);
    q.radius = radius;
    const btVector3 ext(radius, radius, radius);
    impl.broadphase.aabbTest(q.centre - ext, q.centre + ext, q);
}
} // namespace

// Results come in broadphase order, not by distance.
int PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::vector<Ref<Collider>>& out, uint32_t layerMask,
                                QueryTriggers triggers)
{
    out.clear();
    if (!validSphere(centre, radius))
    {
        return 0;
    }
    overlap(*_impl, centre, radius, layerMask, triggers, [&out](ColliderRecord& rec) {
        out.emplace_back(rec.collider);
        return true;
    });
    return static_cast<int>(out.size());
}

int PhysicsWorld::overlapSphereNonAlloc(Vec3 centre, float radius, std::span<Ref<Collider>> out, uint32_t layerMask,
                                        QueryTriggers triggers)
{
    if (out.empty() || !validSphere(centre, radius))
    {
        return 0;
    }
    size_t count = 0;
    overlap(*_impl, centre, radius, layerMask, triggers, [&](ColliderRecord& rec) {
        out[count++] = Ref<Collider>(rec.collider);
        // Stops as soon as the span is full: with two slots, the second hit makes count 2 and ends
        // the search. Which colliders are kept depends on visiting order, not on nearness.
        return count < out.size();
    });
    return static_cast<int>(count);
}
} // namespace bt

namespace bt
{
namespace
{
// Collects, for a sphere swept along a line, each collider it would touch first, once.
struct SphereSweep : btCollisionWorld::ConvexResultCallback
{
    // Needs the same set-up as RayBase, done by hand in sphereCastAll. dir must be a unit vector
    // for the distances to come out right.
    QueryFilter filter;
    btVector3 from;
    btVector3 dir;
    btScalar length = 0;
    std::vector<RaycastHit>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && filter.accepts(*p);
    }

    // Unlike RayBase::hitCollider, this does not reject a collider that already holds the start
    // point.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        const Proxy* p = proxyOf(r.m_hitCollisionObject);
        ColliderRecord* rec = p ? colliderOf(*p, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!rec || !rec->shape || !filter.accepts(*rec))
        {
            return m_closestHitFraction;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.distance = r.m_hitFraction * length;
        h.point = fromBt(r.m_hitPointLocal); // a sweep reports the contact point in world space
        h.normal = fromBt(n.fuzzyZero() ? -dir : n.normalized());
        h.collider = Ref<Collider>(rec->collider);
        h.rigidBody = Ref<RigidBody>(rec->body ? rec->body->rigidBody : nullptr);
        h.isTrigger = rec->trigger;
        out->push_back(h);
        return m_closestHitFraction; // keep going: every collider along the way is wanted
    }
};
} // namespace

int PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 direction, std::vector<RaycastHit>& out,
                                float maxDistance, uint32_t layerMask, QueryTriggers triggers)
{
    out.clear();
    if (!validRay(origin, direction, maxDistance) || !std::isfinite(radius) || radius <= 0.0f)
    {
        return 0;
    }
    _impl->syncForQuery();
    SphereSweep sweep;
    sweep.filter = QueryFilter{layerMask, triggers == QueryTriggers::Collide};
    sweep.from = toBt(origin);
    sweep.dir = toBt(glm::normalize(direction));
    sweep.length = _impl->rayLength(sweep.from, maxDistance);
    sweep.out = &out;
    const btSphereShape sphere(radius);
    btTransform start = btTransform::getIdentity();
    btTransform end = btTransform::getIdentity();
    // Both transforms keep the identity rotation, so the sweep is a pure translation of the
    // sphere's centre.
    start.setOrigin(sweep.from);
    end.setOrigin(sweep.from + sweep.dir * sweep.length);
    _impl->dynamics.convexSweepTest(&sphere, start, end, sweep);
    // As in raycastAll, sorting first makes the duplicate pass keep the nearest contact of each
    // collider.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < out.size(); ++i)
    {
        for (size_t j = i + 1; j < out.size();)
        {
            j = out[j].collider == out[i].collider ? (out.erase(out.begin() + static_cast<std::ptrdiff_t>(j)), j) : j + 1;
        }
    }
    return static_cast<int>(out.size());
}
} // namespace bt
