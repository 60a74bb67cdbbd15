/*
 * Keeps a world's enabled lights in its render registry and lets active() pick the one in use, or
 * null when there is no world or registry.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/detail/RenderRegistry.h"

namespace bt
{
BT_REGISTER_COMPONENT(Light)

void Light::describe(TypeBuilder<Light>& t)
{
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambient", &Light::ambient);
    t.field("shadows", &Light::shadows);
}

Light* Light::active() { return World::exists() ? active(World::current()) : nullptr; }

Light* Light::active(const World& world)
{
    const detail::RenderRegistry* registry = detail::RenderRegistry::find(world);
    return registry ? detail::lastActive(registry->lights()) : nullptr;
}

void Light::onEnable() { detail::RenderRegistry::of(world()).lights().add(*this); }

void Light::onDisable()
{
    // find can return null, in which case there is no list to leave and nothing to do.
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->lights().remove(*this);
    }
}
} // namespace bt
