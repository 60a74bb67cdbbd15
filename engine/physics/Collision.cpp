/*
 * Resolves the collider handle of a contact or a ray hit to its scene object, or nullptr when the
 * handle is empty.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace bt
{
SceneObject* Collision::object() const
{
    Collider* c = collider.get();
    return c ? &c->object() : nullptr;
}

SceneObject* RaycastHit::object() const
{
    Collider* c = collider.get();
    return c ? &c->object() : nullptr;
}
} // namespace bt
