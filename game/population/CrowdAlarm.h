// The crowd's ears: every shot fired and every blast in the world sends the pedestrians that hear
// it running away (those within 30 m of the round's path, 50 m of a blast). A shot is one check over
// the live pedestrians, no search of the scene; the pedestrians' own runs do the rest. Made by the
// first pedestrian of a world, it lasts as long as the world.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
struct ShotReport;
}

namespace game
{
class CrowdAlarm : public bt::System
{
public:
    static constexpr float SHOT_HEARD = 30.0f;  // from any point of the round's path
    static constexpr float BLAST_HEARD = 50.0f; // from the centre of the blast

    explicit CrowdAlarm(bt::World& world);
    static CrowdAlarm& of(bt::World& world) { return world.system<CrowdAlarm>(); }

    void shotFired(const bt::ShotReport& shot);
    void blastAt(const bt::Vec3& centre);

    // The point of the segment a..b nearest to p.
    static bt::Vec3 nearestOnSegment(const bt::Vec3& a, const bt::Vec3& b, const bt::Vec3& p);

private:
    bt::World& _world;
};
} // namespace game
