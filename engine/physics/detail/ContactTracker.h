// Follows which pairs of colliders touch from one step to the next, from Bullet's contact
// manifolds, and reports each pair's start once and (for triggers) its end once. A pair starts
// when its shapes meet (distance <= 0, a hair more for solids resting on each other) and lasts
// while Bullet keeps any contact point for it, so resting contacts do not flicker.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/detail/Records.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace bt
{
class Collider;
class RigidBody;
} // namespace bt

namespace bt::detail
{
struct ContactEvent
{
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<RigidBody> bodyA;
    Ref<RigidBody> bodyB;
    bool trigger = false;
    bool enter = true;
    Vec3 point{0.0f};
    Vec3 normalOnB{0.0f};       // from b toward a
    Vec3 velocityBMinusA{0.0f}; // at the contact point, just before the step
    Vec3 velocityA{0.0f};       // each body's centre of mass, just before the step
    Vec3 velocityB{0.0f};
    Vec3 angularA{0.0f}; // each body's spin, just before the step
    Vec3 angularB{0.0f};
};

class ContactTracker
{
public:
    // Reads every manifold after a step and appends the pairs that started or ended.
    void update(btCollisionDispatcher& dispatcher, uint64_t step, std::vector<ContactEvent>& events);
    // Ends the collider's pairs without any event (it was switched off or removed).
    void forget(const ColliderRecord* rec);
    size_t pairCount() const { return _pairs.size(); }

private:
    struct Key
    {
        const ColliderRecord* a;
        const ColliderRecord* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair
    {
        uint64_t seen = 0;
        bool trigger = false;
    };
    std::unordered_map<Key, Pair, KeyHash> _pairs;
};
} // namespace bt::detail
