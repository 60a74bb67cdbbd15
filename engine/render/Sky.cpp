/*
 * Registers enabled skies in a shared list, from which active() picks the one to draw.
 */
#include "engine/render/Sky.h"

#include "engine/core/World.h"
#include "engine/render/detail/Registry.h"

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

Sky* Sky::active()
{
    const auto& items = detail::skyList().items();
    // Searched from the back of the list, so later entries win.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        Sky* s = it->get();
        // exists() is tested before current() is called, and skies of other worlds are passed
        // over.
        if (s && s->isActiveAndEnabled() && World::exists() && &s->world() == &World::current())
        {
            return s;
        }
    }
    return nullptr;
}

void Sky::onEnable() { detail::skyList().add(*this); }

void Sky::onDisable() { detail::skyList().remove(*this); }
} // namespace bt
