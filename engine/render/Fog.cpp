/*
 * Registers each enabled Fog with its world's render registry, from which active() picks the one
 * in use at every call.
 */
#include "engine/render/Fog.h"

#include "engine/core/World.h"
#include "engine/render/detail/RenderRegistry.h"

namespace bt
{
BT_REGISTER_COMPONENT(Fog)

void Fog::describe(TypeBuilder<Fog>& t)
{
    t.field("color", &Fog::color);
    t.field("start", &Fog::start);
    t.field("end", &Fog::end);
}

Fog* Fog::active() { return World::exists() ? active(World::current()) : nullptr; }

Fog* Fog::active(const World& world)
{
    const detail::RenderRegistry* registry = detail::RenderRegistry::find(world);
    // The caller does not own this pointer, and the answer can change as fogs are enabled or
    // disabled.
    return registry ? detail::lastActive(registry->fogs()) : nullptr;
}

void Fog::onEnable() { detail::RenderRegistry::of(world()).fogs().add(*this); }

void Fog::onDisable()
{
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->fogs().remove(*this);
    }
}
} // namespace bt
