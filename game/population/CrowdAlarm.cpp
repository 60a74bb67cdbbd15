/*
 * Subscribes on construction to shot and explosion reports and turns them into RunFrom calls on
 * the AICharacterControl components in range. Distances are compared squared, sparing a square
 * root, and one equal to the limit still counts as heard. A shot is measured against its whole
 * segment, a blast against its centre.
 */
#include "game/population/CrowdAlarm.h"

#include "game/common/GameEvents.h"
#include "game/population/AICharacterControl.h"
#include "kits/shooter/ShotReports.h"

#include <algorithm>

namespace game
{
namespace
{
constexpr float ON_THE_LINE = 1.0f; // this near the round's path, away from it means away from the gun
}

CrowdAlarm::CrowdAlarm(bt::World& world) : _world(world)
{
    // Both callbacks capture this, so the object must outlive them.
    bt::ShotReports::of(world).listen([this](const bt::ShotReport& shot) { shotFired(shot); });
    GameEvents::of(world).listenForWorld<ExplosionWentOff>([this](ExplosionWentOff& e) { blastAt(e.centre); });
}

bt::Vec3 CrowdAlarm::nearestOnSegment(const bt::Vec3& a, const bt::Vec3& b, const bt::Vec3& p)
{
    const bt::Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A zero-length segment gives a instead of dividing by zero. From x = 0 to 10, p at 15 gives
    // 1.5, clamped to 1, hence b.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

void CrowdAlarm::shotFired(const bt::ShotReport& shot)
{
    const float heard2 = SHOT_HEARD * SHOT_HEARD;
    for (AICharacterControl* person : _world.each<AICharacterControl>())
    {
        const bt::Vec3 at = person->transform().position();
        const bt::Vec3 nearest = nearestOnSegment(shot.from, shot.to, at);
        const bt::Vec3 off = at - nearest;
        const float d2 = glm::dot(off, off);
        if (d2 <= heard2)
        {
            // With d2 near zero, nearest coincides with the person and gives no direction to flee.
            person->RunFrom(d2 < ON_THE_LINE * ON_THE_LINE ? shot.from : nearest);
        }
    }
}

void CrowdAlarm::blastAt(const bt::Vec3& centre)
{
    const float heard2 = BLAST_HEARD * BLAST_HEARD;
    for (AICharacterControl* person : _world.each<AICharacterControl>())
    {
        const bt::Vec3 off = person->transform().position() - centre;
        if (glm::dot(off, off) <= heard2)
        {
            person->RunFrom(centre);
        }
    }
}
} // namespace game
