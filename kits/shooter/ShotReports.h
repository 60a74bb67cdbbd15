// Every shot fired in the world, told to whoever listens (a crowd that runs from gunfire), without
// the gun knowing who that is. A gun reports its shot after the struck object has been told, so a
// listener sees the hit's outcome (a target already dead). Only worlds where someone listens hold
// the service: a gun reports into it when it is there and does nothing otherwise.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <functional>
#include <vector>

namespace bt
{
struct ShotReport
{
    Vec3 from{0.0f}; // where the round left the gun
    Vec3 to{0.0f};   // where it struck, or the end of the gun's range
    ObjectRef shooter;
    ObjectRef hit; // none when it struck nothing
};

class ShotReports : public System
{
public:
    using Listener = std::function<void(const ShotReport&)>;

    explicit ShotReports(World&) {}
    // The world's reports, created on first use (by the first listener).
    static ShotReports& of(World& world) { return world.system<ShotReports>(); }

    // A listener that lasts as long as the world: a service of the world, not a scene object.
    void listen(Listener listener) { _listeners.push_back(std::move(listener)); }
    void report(const ShotReport& shot) const;

private:
    std::vector<Listener> _listeners;
};
} // namespace bt
