/*
 * Enabled skies enter their world's render registry and leave it when disabled; active() picks the
 * one to draw from that list, and gives null when there is no world or no registry.
 */
#include "engine/render/Sky.h"

#include "engine/core/World.h"
#include "engine/render/detail/RenderRegistry.h"

namespace bt
{
BT_REGISTER_COMPONENT(Sky)

void Sky::describe(TypeBuilder<Sky>& t)
{
    t.field("zenithColor", &Sky::zenithColor);
    t.field("horizonColor", &Sky::horizonColor);
    t.field("groundColor", &Sky::groundColor);
    t.field("sharpness", &Sky::sharpness);
}

Sky* Sky::active() { return World::exists() ? active(World::current()) : nullptr; }

Sky* Sky::active(const World& world)
{
    const detail::RenderRegistry* registry = detail::RenderRegistry::find(world);
    return registry ? detail::lastActive(registry->skies()) : nullptr;
}

void Sky::onEnable() { detail::RenderRegistry::of(world()).skies().add(*this); }

void Sky::onDisable()
{
    // Uses find, which can give null, so with no registry there is nothing to leave.
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->skies().remove(*this);
    }
}
} // namespace bt
