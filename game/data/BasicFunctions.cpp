/*
 * Offers helpers over the scene tree: two that switch rigid bodies through a whole branch, one
 * that finds or creates a named object, and one that searches a branch by tag.
 */
#include "game/data/BasicFunctions.h"

#include "engine/physics/RigidBody.h"

namespace game
{
namespace
{
// Includes the root's own body, not just those below it; objects without a body are passed
// through.
void setTreeKinematic(bt::Transform& root, bool kinematic)
{
    if (bt::RigidBody* body = root.object().getComponent<bt::RigidBody>())
    {
        body->setKinematic(kinematic);
    }
    for (bt::Transform* child : root.children())
    {
        setTreeKinematic(*child, kinematic);
    }
}
} // namespace

void BasicFunctions::DesactivateChildsRigidBody(bt::Transform& src) { setTreeKinematic(src, true); }

void BasicFunctions::ActivateChildsRigidBody(bt::Transform& src) { setTreeKinematic(src, false); }

bt::SceneObject& BasicFunctions::CreateContainerIfNotExists(const std::string& name)
{
    return CreateContainerIfNotExists(bt::World::current(), name);
}

// An existing object is returned as it stands, so repeated calls with one name share it.
bt::SceneObject& BasicFunctions::CreateContainerIfNotExists(bt::World& world, const std::string& name)
{
    if (bt::SceneObject* existing = world.find(name))
    {
        return *existing;
    }
    return world.createObject(name);
}

// Depth first, the starting transform included: a match deep under the first child beats the
// second child itself. Null when nothing matches.
bt::Transform* BasicFunctions::GetTransformInChildsByTag(bt::Transform& mainTransform, std::string_view tag)
{
    if (mainTransform.object().compareTag(tag))
    {
        return &mainTransform;
    }
    for (bt::Transform* child : mainTransform.children())
    {
        if (bt::Transform* found = GetTransformInChildsByTag(*child, tag))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace game
