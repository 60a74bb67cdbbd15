// What a bullet tells the object it hits, as the argument of the "OnHit" message.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace bt
{
struct HitRecord
{
    Vec3 position{0.0f}; // where the bullet struck, world space
    Vec3 normal{0.0f};   // surface normal at that point
    float damage = 0.0f;
    ObjectRef attacker;  // the shooting character's object; none for an unknown source
};

// Message names the kit sends and handles.
constexpr const char* ON_HIT_MESSAGE = "OnHit";
constexpr const char* ON_DEAD_MESSAGE = "OnDead";
} // namespace bt
