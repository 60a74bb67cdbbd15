#include "game/population/DistanceClearing.h"

#include "engine/core/Profiler.h"
#include "game/common/SceneLinks.h"
#include "game/population/AICharacterControl.h"
#include "game/population/CreateAI.h"
#include "kits/vehicle/VehicleController.h"

namespace game
{
BT_REGISTER_COMPONENT(DistanceClearing)
BT_REGISTER_COMPONENT(AiHuman)
BT_REGISTER_COMPONENT(AIVehicle)
BT_REGISTER_COMPONENT(ClearByDistance)

void DistanceClearing::describe(bt::TypeBuilder<DistanceClearing>& t)
{
    t.field("clearDistance", &DistanceClearing::clearDistance)
        .field("timeBetweenUpdates", &DistanceClearing::timeBetweenUpdates)
        .field("myTransform", &DistanceClearing::myTransform)
        .field("time", &DistanceClearing::time);
}

void DistanceClearing::onStart()
{
    myTransform = object().ref();
    time = timeBetweenUpdates;
}

void DistanceClearing::onUpdate()
{
    BT_PROFILE_SCOPE("clean-up");
    if (time <= 0.0f)
    {
        // Measured from wherever the player is now: on foot, or in whichever car they drive. With
        // no player there is nothing to be far from.
        bt::Vec3 player;
        const bt::SceneObject* self = myTransform.get();
        if (SceneLinks::playerPosition(player) && self &&
            bt::math::sqrLength(self->transform().position() - player) > clearDistance * clearDistance && mayClear())
        {
            clear();
        }
        time = timeBetweenUpdates;
    }
    time -= bt::Time::deltaTime();
}

bool DistanceClearing::clearNow()
{
    if (!mayClear())
    {
        return false;
    }
    clear();
    return true;
}

// A pedestrian killed by a car lies as a ragdoll until it is destroyed: it must not come back.
bool AiHuman::mayClear() const { return getComponent<AICharacterControl>() != nullptr; }

void AiHuman::clear()
{
    object().setActive(false);
    if (CreateAI* spawner = CreateAI::CREATE_AI.get())
    {
        spawner->takeBack(object());
    }
}

// The player may drive a traffic car anywhere; it stays with the player.
bool AIVehicle::mayClear() const
{
    const bt::VehicleController* controller = getComponent<bt::VehicleController>();
    return !controller || !controller->canControl;
}

void AIVehicle::clear()
{
    object().setActive(false);
    if (CreateAI* spawner = CreateAI::CREATE_AI.get())
    {
        spawner->takeBack(object());
    }
}

void ClearByDistance::clear() { bt::destroy(object()); }
} // namespace game
