#include "game/data/BasicFunctions.h"

namespace game
{
bt::SceneObject& BasicFunctions::CreateContainerIfNotExists(const std::string& name)
{
    return CreateContainerIfNotExists(bt::World::current(), name);
}

bt::SceneObject& BasicFunctions::CreateContainerIfNotExists(bt::World& world, const std::string& name)
{
    if (bt::SceneObject* existing = world.find(name))
    {
        return *existing;
    }
    return world.createObject(name);
}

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
