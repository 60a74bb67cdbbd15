#include "game/population/DistanceClearing.h"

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
    if (time <= 0.0f)
    {
        const SceneLinks* game = SceneLinks::Instance.get();
        // With no player's car there is nothing to be far from.
        const bt::SceneObject* playerCar = game ? game->player.get() : nullptr;
        const bt::SceneObject* self = myTransform.get();
        if (playerCar && self &&
            bt::math::sqrLength(self->transform().position() - playerCar->transform().position()) >
                clearDistance * clearDistance &&
            mayClear())
        {
            clear();
        }
        time = timeBetweenUpdates;
    }
    time -= bt::Time::deltaTime();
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
