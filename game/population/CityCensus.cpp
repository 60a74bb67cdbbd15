/*
 * Measures the health of the population that CreateAI keeps: each sample walks the active cars
 * under the traffic container, then the rigid bodies of the world, and folds what it finds into
 * running totals. Per-car history lives in a map keyed by object handle, so a car's stillness can
 * be added up from one sample to the next. Peaks and counts only grow over the census's life,
 * while the active numbers are those of the latest sample. The summary joins both with the
 * spawner's current pool sizes.
 */
#include "game/population/CityCensus.h"

#include "engine/physics/Physics.h"
#include "game/common/SceneLinks.h"
#include "game/population/CreateAI.h"
#include "game/population/TrafficCarBehaviour.h"
#include "kits/spline/SplineMover.h"

#include <sstream>
#include <vector>

namespace game
{
namespace
{
// Packs the handle into one number, index in the high half and generation in the low: index 5 with
// generation 2 gives 0x0000000500000002. Two objects that share an index but differ in generation
// therefore keep separate histories.
uint64_t keyOf(bt::SceneObject& o)
{
    const bt::ObjectRef r = o.ref();
    return (static_cast<uint64_t>(r.index()) << 32) | r.generation();
}

// Looks at direct children only. A container that does not exist gives an empty list, so sampling
// works before the spawner has started.
std::vector<bt::SceneObject*> activeChildren(const bt::ObjectRef& container)
{
    std::vector<bt::SceneObject*> out;
    if (bt::SceneObject* c = container.get())
    {
        for (bt::Transform* t : c->transform().children())
        {
            if (t->object().activeInHierarchy() && !t->object().pendingDestroy())
            {
                out.push_back(&t->object());
            }
        }
    }
    return out;
}

float flatDistance(const bt::Vec3& a, const bt::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
} // namespace

void CityCensus::sample(bt::World& world, float seconds)
{
    const CreateAI* spawner = CreateAI::CREATE_AI.get();
    const SceneLinks* game = SceneLinks::Instance.get();
    const bt::SceneObject* playerCar = game ? game->player.get() : nullptr;
    // The spawner's position stands for the player's; with no spawner, distances are taken from
    // the world origin.
    const bt::Vec3 player = spawner ? spawner->transform().position() : bt::Vec3(0.0f);
    const std::vector<bt::SceneObject*> cars = activeChildren(CreateAI::TRAFFIC_CONTAINER);
    _activeTraffic = static_cast<int>(cars.size());
    _activeHumans = static_cast<int>(activeChildren(CreateAI::CROWD_CONTAINER).size());
    for (bt::SceneObject* car : cars)
    {
        const bt::Vec3 at = car->transform().position();
        Car& seen = _cars[keyOf(*car)];
        const bool nearPlayer = flatDistance(at, player) < NEAR_PLAYER ||
                                (playerCar && flatDistance(at, playerCar->transform().position()) < NEAR_PLAYER);
        // Time adds up only while the car stays still and away from the player; one sample with
        // movement, or with the player near, sets it back to zero. With samples a second apart, a
        // car passes LONG_WAIT on its 61st still sample.
        seen.stuck = (bt::math::length(at - seen.last) < STILL && !nearPlayer) ? seen.stuck + seconds : 0.0f;
        seen.last = at;
        _longestStuck = std::max(_longestStuck, seen.stuck);
        if (seen.stuck > LONG_WAIT && !seen.counted)
        {
            // Never cleared, so a car adds at most one to the total however often it gets stuck
            // again.
            seen.counted = true;
            ++_stuckOverMinute;
        }
        const TrafficCarBehaviour* traffic = car->getComponent<TrafficCarBehaviour>();
        const bt::SplineMover* mover = car->getComponent<bt::SplineMover>();
        // A car that waits for the player standing in front of it waits rightly: only waits away
        // from the player count (for another car's body, the player's left car included).
        const bool waiting = traffic && traffic->enabled() && traffic->braked && mover && mover->isPaused() &&
                             TrafficCarBehaviour::OBSTACLE_PAUSE - mover->pauseTimeLeft() > LONG_WAIT &&
                             flatDistance(at, player) >= NEAR_PLAYER;
        if (waiting && !seen.waitCounted)
        {
            seen.waitCounted = true;
            ++_waitedOverMinute;
        }
        if (!waiting)
        {
            // Unlike the stuck flag this one is cleared when the wait ends, so a later long wait
            // of the same car counts again.
            seen.waitCounted = false;
        }
    }
    int pairs = 0;
    for (size_t a = 0; a < cars.size(); ++a)
    {
        // Starting after `a` counts each pair once and never a car with itself; three cars all on
        // one spot make 3 pairs.
        for (size_t b = a + 1; b < cars.size(); ++b)
        {
            pairs += flatDistance(cars[a]->transform().position(), cars[b]->transform().position()) < OVERLAP ? 1 : 0;
        }
    }
    // The worst single sample is kept, not a sum, so one lasting overlap does not grow with the
    // length of the run.
    _overlapping = std::max(_overlapping, pairs);
    int below = 0;
    for (bt::RigidBody* body : world.each<bt::RigidBody>())
    {
        // The city's own objects: the player's figure (the spawner's tree) belongs to the shooter kit.
        if (spawner && body->transform().isChildOf(spawner->transform()))
        {
            continue;
        }
        if (body->isActiveAndEnabled() && body->transform().position().y < BELOW_GROUND)
        {
            ++below;
            if (_belowExample.empty())
            {
                _belowExample = bt::objectPathOf(&body->object());
            }
        }
    }
    _belowGround = std::max(_belowGround, below);
}

std::string CityCensus::summary() const
{
    std::ostringstream out;
    const CreateAI* spawner = CreateAI::CREATE_AI.get();
    out << "city pedestrians=" << _activeHumans << " traffic=" << _activeTraffic;
    if (spawner)
    {
        out << " createdHumans=" << spawner->currentHumans << " createdVehicles=" << spawner->currentVehicles
            << " humanPool=" << spawner->availableHumanList.size()
            << " vehiclePool=" << spawner->availableVehicleList.size();
    }
    out << " longestStuck=" << _longestStuck << "s stuckOver60s=" << _stuckOverMinute
        << " waitedOver60s=" << _waitedOverMinute << " belowGround=" << _belowGround
        << " carsInsideEachOther=" << _overlapping;
    if (!_belowExample.empty())
    {
        out << " firstBelowGround=" << _belowExample;
    }
    return out.str();
}
void CityCensus::removeSquads(bt::World& world)
{
    // Collected first and destroyed afterwards, so the world's objects are not removed while they
    // are being walked. The name must start with the prefix: "Squad 2" matches, "Old Squad 2" does
    // not.
    std::vector<bt::SceneObject*> squads;
    world.forEachObject(
        [&](bt::SceneObject& o)
        {
            if (o.name().rfind("Squad ", 0) == 0)
            {
                squads.push_back(&o);
            }
        });
    for (bt::SceneObject* squad : squads)
    {
        world.destroyNow(*squad);
    }
}
} // namespace game
