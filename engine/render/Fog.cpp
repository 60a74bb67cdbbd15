/*
 * Fogs join a shared list while enabled, and active() picks the one to use from it.
 */
#include "engine/render/Fog.h"

#include "engine/core/World.h"
#include "engine/render/detail/Registry.h"

namespace bt
{
BT_REGISTER_COMPONENT(Fog)

void Fog::describe(TypeBuilder<Fog>& t)
{
    t.field("color", &Fog::color);
    t.field("start", &Fog::start);
    t.field("end", &Fog::end);
}

Fog* Fog::active()
{
    const auto& items = detail::fogList().items();
    // Searches from the newest entry back, skipping empty entries, disabled fogs and those of
    // other worlds.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        Fog* f = it->get();
        if (f && f->isActiveAndEnabled() && World::exists() && &f->world() == &World::current())
        {
            return f;
        }
    }
    return nullptr;
}

void Fog::onEnable() { detail::fogList().add(*this); }

void Fog::onDisable() { detail::fogList().remove(*this); }
} // namespace bt
