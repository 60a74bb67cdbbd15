/*
 * Caches the living, enabled combat characters as records. Each frame start asks for a refresh,
 * which rebuilds the list only once it is old enough; in between, remove() and componentRemoved()
 * take entries out early.
 */
#include "kits/shooter/CharacterRegistry.h"

#include "kits/shooter/CombatCharacter.h"

#include <algorithm>

namespace bt
{
CharacterRegistry& CharacterRegistry::get() { return World::current().system<CharacterRegistry>(); }

void CharacterRegistry::refresh()
{
    const double now = _world.time().time;
    // The flag lets the first call through even at time 0, when the elapsed time alone would read
    // as fresh.
    if (_refreshed && now - _lastRefresh < REFRESH_INTERVAL)
    {
        return;
    }
    refreshNow();
}

void CharacterRegistry::refreshNow()
{
    _lastRefresh = _world.time().time;
    _refreshed = true;
    // Pointers got from find() must not be kept past this point.
    _records.clear();
    // Over the world's characters only, in creation order: a refresh in the middle of a fight
    // allocates nothing.
    for (CombatCharacter* c : _world.each<CombatCharacter>())
    {
        if (c->isActiveAndEnabled() && c->isAlive())
        {
            _records.push_back(CharacterRecord::of(c->object()));
        }
    }
}

const CharacterRecord* CharacterRegistry::find(const SceneObject& obj) const
{
    for (const CharacterRecord& r : _records)
    {
        if (r.object.get() == &obj)
        {
            return &r;
        }
    }
    return nullptr;
}

void CharacterRegistry::remove(const SceneObject& obj)
{
    std::erase_if(_records, [&obj](const CharacterRecord& r) { return !r.object || r.object.get() == &obj; });
}

void CharacterRegistry::componentRemoved(Component& c)
{
    if (dynamic_cast<CombatCharacter*>(&c))
    {
        const Component* gone = &c;
        // Matched by component, since the object may live on without its character.
        std::erase_if(_records, [gone](const CharacterRecord& r) { return !r.character || r.character.get() == gone; });
    }
}
} // namespace bt
