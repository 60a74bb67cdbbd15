// The live combat characters of the world, as records in the order the characters were created.
// Brains and cameras walk it every frame, so it is rebuilt from the characters at most once a
// second; a character that dies or is switched off leaves it at once.
#pragma once

#include "engine/core/World.h"
#include "kits/shooter/CharacterRecord.h"

#include <vector>

namespace bt
{
class CharacterRegistry : public System
{
public:
    static constexpr double REFRESH_INTERVAL = 1.0; // seconds of game time

    explicit CharacterRegistry(World& world) : _world(world) {}

    // The registry of the current world (created on first use).
    static CharacterRegistry& get();

    // Rebuilds the list unless it was rebuilt less than a second ago.
    void refresh();
    void refreshNow();
    const std::vector<CharacterRecord>& records() const { return _records; }
    // The record of a character in the list, or null.
    const CharacterRecord* find(const SceneObject& obj) const;
    // The record of any object (a wall has no brain and no side).
    CharacterRecord recordOf(SceneObject& obj) const { return CharacterRecord::of(obj); }
    // Drops the character's record (it died, was switched off or destroyed).
    void remove(const SceneObject& obj);

    int order() const override { return -100; }
    void beginFrame(World&) override { refresh(); }
    void componentRemoved(Component& c) override;

private:
    World& _world;
    std::vector<CharacterRecord> _records;
    double _lastRefresh = 0.0;
    bool _refreshed = false;
};
} // namespace bt
