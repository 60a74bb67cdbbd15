// Scene-tree helpers several components share: switching the rigid bodies of a whole tree between
// physics and kinematic, creating a named container once, and finding a descendant by tag.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <string>
#include <string_view>

namespace game
{
struct BasicFunctions
{
    // Every rigid body of the tree rooted at src, inactive parts included, made kinematic (a seated
    // driver follows its seat) or driven by physics again (a ragdoll). Objects without one are passed.
    static void DesactivateChildsRigidBody(bt::Transform& src);
    static void ActivateChildsRigidBody(bt::Transform& src);

    // The active object of that name, wherever it sits (the engine's search by name); otherwise a
    // new empty top-level object of that name. An inactive object of the name does not count.
    static bt::SceneObject& CreateContainerIfNotExists(const std::string& name);
    static bt::SceneObject& CreateContainerIfNotExists(bt::World& world, const std::string& name);

    // The first transform of the tree rooted at mainTransform, depth first and parents before their
    // children, whose tag is exactly `tag`; inactive objects are searched too. Null when none has it.
    static bt::Transform* GetTransformInChildsByTag(bt::Transform& mainTransform, std::string_view tag);
};
} // namespace game
