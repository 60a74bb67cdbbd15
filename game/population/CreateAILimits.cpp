// The spawner's live limits: how many of its pedestrians and cars may be out at once, and the
// clean-up that sends the surplus back to the pools where the player cannot see it go.
#include "game/population/CreateAI.h"

#include "game/population/DistanceClearing.h"
#include "game/population/SpawnView.h"

#include <algorithm>

namespace game
{
namespace
{
bool pooled(const std::vector<bt::ObjectRef>& pool, const bt::SceneObject& object)
{
    return std::any_of(pool.begin(), pool.end(), [&object](const bt::ObjectRef& r) { return r.get() == &object; });
}

// Out in the city: switched on and not waiting in the pool (a wreck is pooled where it lies).
int32_t countLive(const std::vector<bt::ObjectRef>& made, const std::vector<bt::ObjectRef>& pool)
{
    int32_t n = 0;
    for (const bt::ObjectRef& ref : made)
    {
        const bt::SceneObject* object = ref.get();
        n += object && !object->pendingDestroy() && object->activeInHierarchy() && !pooled(pool, *object) ? 1 : 0;
    }
    return n;
}
} // namespace

void CreateAI::setLiveLimits(int32_t humans, int32_t vehicles)
{
    _humanLimit = humans;
    _vehicleLimit = vehicles;
    _trimTimer = 0.0f; // the first surplus goes on the next frame
}

int32_t CreateAI::liveHumans() const { return countLive(_madeHumans, availableHumanList); }
int32_t CreateAI::liveVehicles() const { return countLive(_madeVehicles, availableVehicleList); }

bool CreateAI::humanRoom() const { return _humanLimit < 0 || liveHumans() < _humanLimit; }
bool CreateAI::vehicleRoom() const { return _vehicleLimit < 0 || liveVehicles() < _vehicleLimit; }

void CreateAI::trimToLimits()
{
    if (_humanLimit >= 0)
    {
        trimSurplus(_madeHumans, availableHumanList, liveHumans() - _humanLimit, HUMAN_VIEW_RADIUS);
    }
    if (_vehicleLimit >= 0)
    {
        trimSurplus(_madeVehicles, availableVehicleList, liveVehicles() - _vehicleLimit, CAR_VIEW_RADIUS);
    }
}

int32_t CreateAI::trimSurplus(std::vector<bt::ObjectRef>& made, std::vector<bt::ObjectRef>& pool, int32_t surplus,
                              float viewRadius)
{
    int32_t cleared = 0;
    for (size_t i = 0; i < made.size() && cleared < surplus; ++i)
    {
        bt::SceneObject* object = made[i].get();
        if (!object || object->pendingDestroy() || !object->activeInHierarchy() || pooled(pool, *object) ||
            SpawnView::seen(object->world(), object->transform().position(), viewRadius))
        {
            continue;
        }
        // The clean-up's own rule says what may go (a dead pedestrian, a car the player drives may not).
        DistanceClearing* clearing = object->getComponent<DistanceClearing>();
        cleared += clearing && clearing->clearNow() ? 1 : 0;
    }
    return cleared;
}
} // namespace game
