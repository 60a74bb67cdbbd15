/*
 * Turns Bullet's contact manifolds into events for pairs that begin or end touching. For each
 * contact point, update finds the two collider records and stamps their pair with the step number;
 * pairs left without the current stamp are then dropped. The step number must therefore differ
 * from one update to the next. Velocities in an event come from before the step for dynamic
 * bodies, since the solver has already changed the current ones.
 */
#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsImpl.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace bt::detail
{
namespace
{
// Solids resting on each other hover around zero distance; triggers meet at zero exactly.
constexpr btScalar SOLID_ENTER_DISTANCE = 0.001f;

btVector3 centreVelocity(const ColliderRecord& rec)
{
    const BodyRecord* b = rec.body;
    if (!b || !b->body)
    {
        return btVector3(0, 0, 0);
    }
    return b->dynamic ? b->preLinear : b->body->getLinearVelocity();
}

btVector3 spin(const ColliderRecord& rec)
{
    const BodyRecord* b = rec.body;
    if (!b || !b->body)
    {
        return btVector3(0, 0, 0);
    }
    return b->dynamic ? b->preAngular : b->body->getAngularVelocity();
}

// Adds the spin's share at the point, taken from the centre of mass. Spin (0, 0, 2) at offset (1,
// 0, 0) adds (0, 2, 0). Colliders without a built body count as at rest.
btVector3 velocityAt(const ColliderRecord& rec, const btVector3& point)
{
    const BodyRecord* b = rec.body;
    if (!b || !b->body)
    {
        return btVector3(0, 0, 0);
    }
    const btVector3 r = point - b->body->getCenterOfMassPosition();
    if (b->dynamic)
    {
        return b->preLinear + b->preAngular.cross(r);
    }
    // Kinematic: the motion Bullet derived from the transform it followed.
    return b->body->getLinearVelocity() + b->body->getAngularVelocity().cross(r);
}

// Leaves the point, normal and velocities at zero; only enter events have them filled in
// afterwards.
ContactEvent makeEvent(const ColliderRecord& a, const ColliderRecord& b, bool trigger, bool enter)
{
    ContactEvent e;
    e.a = Ref<Collider>(a.collider);
    e.b = Ref<Collider>(b.collider);
    e.bodyA = Ref<RigidBody>(a.body ? a.body->rigidBody : nullptr);
    e.bodyB = Ref<RigidBody>(b.body ? b.body->rigidBody : nullptr);
    e.trigger = trigger;
    e.enter = enter;
    return e;
}
} // namespace

void ContactTracker::update(btCollisionDispatcher& dispatcher, uint64_t step, std::vector<ContactEvent>& events)
{
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        const Proxy* pa = points > 0 ? proxyOf(m->getBody0()) : nullptr;
        const Proxy* pb = points > 0 ? proxyOf(m->getBody1()) : nullptr;
        if (!pa || !pb)
        {
            continue;
        }
        // Neighbouring points often belong to the same pair, so the last one is remembered to save
        // a lookup. The pointer survives insertions, as an unordered_map does not move its
        // elements. A compound's manifold can still mix pairs, hence the check for each point.
        Pair* last = nullptr;
        Key lastKey{nullptr, nullptr};
        for (int j = 0; j < points; ++j)
        {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const ColliderRecord* ca = colliderOf(*pa, pt.m_index0);
            const ColliderRecord* cb = colliderOf(*pb, pt.m_index1);
            if (!ca || !cb || ca == cb)
            {
                continue;
            }
            // Ordering by address makes (a, b) and (b, a) one key. The event keeps Bullet's order,
            // which the normal on B depends on.
            const bool swapped = std::less<const ColliderRecord*>()(cb, ca);
            const Key key = swapped ? Key{cb, ca} : Key{ca, cb};
            if (last && key == lastKey)
            {
                last->seen = step;
                continue;
            }
            // A known pair is kept without a distance test; only a new one must pass the test
            // below.
            auto it = _pairs.find(key);
            if (it != _pairs.end())
            {
                it->second.seen = step;
                last = &it->second;
                lastKey = key;
                continue;
            }
            const bool trigger = ca->proxy.trigger || cb->proxy.trigger;
            // A positive distance is a gap. At 0.0005 two solids start touching but a trigger does
            // not. The pair is not remembered here, so a later point can still start it.
            if (pt.getDistance() > (trigger ? btScalar(0) : SOLID_ENTER_DISTANCE))
            {
                continue; // near, not touching yet
            }
            Pair& pair = _pairs[key];
            pair.seen = step;
            pair.trigger = trigger;
            last = &pair;
            lastKey = key;
            ContactEvent e = makeEvent(*ca, *cb, trigger, true);
            const btVector3 p = pt.getPositionWorldOnB();
            e.point = fromBt(p);
            e.normalOnB = fromBt(pt.m_normalWorldOnB);
            e.velocityBMinusA = fromBt(velocityAt(*cb, p) - velocityAt(*ca, p));
            e.velocityA = fromBt(centreVelocity(*ca));
            e.velocityB = fromBt(centreVelocity(*cb));
            e.angularA = fromBt(spin(*ca));
            e.angularB = fromBt(spin(*cb));
            events.push_back(std::move(e));
        }
    }
    // Only the exits added below are sorted; enter events stay in manifold order.
    const size_t firstExit = events.size();
    for (auto it = _pairs.begin(); it != _pairs.end();)
    {
        if (it->second.seen == step)
        {
            ++it;
            continue;
        }
        // Solid pairs end without an event.
        if (it->second.trigger)
        {
            events.push_back(makeEvent(*it->first.a, *it->first.b, true, false));
        }
        it = _pairs.erase(it);
    }
    // The map's order follows memory addresses; handle order repeats from run to run.
    // The key is built from copies: std::minmax of two temporaries would hand back references to
    // them, dead before the comparison reads them.
    const auto pairKey = [](const ContactEvent& e)
    {
        const uint32_t a = e.a.index();
        const uint32_t b = e.b.index();
        // Smaller index first, so handles 7 and 3 sort as (3, 7) whichever side each was on.
        return a < b ? std::pair<uint32_t, uint32_t>(a, b) : std::pair<uint32_t, uint32_t>(b, a);
    };
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(firstExit), events.end(),
              [&pairKey](const ContactEvent& x, const ContactEvent& y) { return pairKey(x) < pairKey(y); });
}

// Has to run before a record is destroyed: the keys are plain pointers, and update reads through
// them to report an exit. If the collider still touches something afterwards, that pair enters
// anew.
void ContactTracker::forget(const ColliderRecord* rec)
{
    for (auto it = _pairs.begin(); it != _pairs.end();)
    {
        it = (it->first.a == rec || it->first.b == rec) ? _pairs.erase(it) : std::next(it);
    }
}
} // namespace bt::detail
