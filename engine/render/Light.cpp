/*
 * Lights join a shared list while enabled, and active() picks the one to use from it.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/detail/Registry.h"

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

Light* Light::active()
{
    const auto& items = detail::lightList().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        Light* l = it->get();
        // World::exists() is tested before World::current() is asked for. Lights of another world
        // are passed over, even if enabled later.
        if (l && l->isActiveAndEnabled() && World::exists() && &l->world() == &World::current())
        {
            return l;
        }
    }
    return nullptr;
}

void Light::onEnable() { detail::lightList().add(*this); }

void Light::onDisable() { detail::lightList().remove(*this); }
} // namespace bt
