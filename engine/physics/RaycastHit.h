// Query settings and the result of one ray hit.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <limits>

namespace bt
{
class Collider;
class RigidBody;
class SceneObject;

// Whether queries see trigger colliders.
enum class QueryTriggers
{
    Collide,
    Ignore
};

constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

struct RaycastHit
{
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<RigidBody> rigidBody; // none for a static collider
    bool isTrigger = false;

    // The hit collider's object, or nullptr once it is gone.
    SceneObject* object() const;
};
} // namespace bt
