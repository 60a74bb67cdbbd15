#include "game/population/TrafficCarBehaviour.h"

#include "engine/physics/Physics.h"
#include "game/common/SceneLinks.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"

namespace game
{
namespace
{
// The vehicle controller of the car whose body collider this is: on its grandparent, the car root.
bt::VehicleController* carOfBodyCollider(const bt::Collider& collider)
{
    const bt::Transform* parent = collider.transform().parent();
    const bt::Transform* root = parent ? parent->parent() : nullptr;
    return root ? root->object().getComponent<bt::VehicleController>() : nullptr;
}
} // namespace

BT_REGISTER_COMPONENT(TrafficCarBehaviour)

void TrafficCarBehaviour::describe(bt::TypeBuilder<TrafficCarBehaviour>& t)
{
    t.field("braked", &TrafficCarBehaviour::braked)
        .field("timeBetweenUpdates", &TrafficCarBehaviour::timeBetweenUpdates)
        .field("sm", &TrafficCarBehaviour::sm)
        .field("time", &TrafficCarBehaviour::time)
        .field("checkForDistanceToPlayer", &TrafficCarBehaviour::checkForDistanceToPlayer)
        .method("GoFurther1", &TrafficCarBehaviour::GoFurther1);
}

void TrafficCarBehaviour::onStart() { sm = bt::Ref<bt::SplineMover>(getComponent<bt::SplineMover>()); }

void TrafficCarBehaviour::resetForTraffic()
{
    braked = false;
    checkForDistanceToPlayer = false;
}

void TrafficCarBehaviour::onTriggerEnter(bt::Collider& other)
{
    const bool isBody = other.compareTag("VehicleCollider");
    const bt::VehicleController* otherCar = isBody ? carOfBodyCollider(other) : nullptr;
    const bool obstacle = other.compareTag("Player") || (otherCar && !otherCar->enabled());
    if (obstacle && !braked)
    {
        braked = true;
        if (bt::SplineMover* mover = sm.get())
        {
            mover->pause(OBSTACLE_PAUSE);
        }
        checkForDistanceToPlayer = false;
        return;
    }
    if (otherCar && otherCar->enabled() && otherCar->canControl)
    {
        handToPhysics();
    }
}

void TrafficCarBehaviour::handToPhysics()
{
    if (bt::VehicleController* controller = getComponent<bt::VehicleController>())
    {
        controller->setEnabled(true);
    }
    if (bt::RigidBody* body = getComponent<bt::RigidBody>())
    {
        body->setKinematic(false);
    }
    if (bt::SplineMover* mover = sm.get())
    {
        mover->pause(OBSTACLE_PAUSE);
        mover->setEnabled(false);
    }
    braked = true;
    checkForDistanceToPlayer = false;
}

void TrafficCarBehaviour::onTriggerExit(bt::Collider& other)
{
    // The player on foot walking on counts like a car moving off: otherwise a car stopped for the
    // player would stand for its whole ten-minute pause after the player has gone.
    if ((other.compareTag("VehicleCollider") || other.compareTag("Player")) && braked)
    {
        checkForDistanceToPlayer = true;
    }
}

void TrafficCarBehaviour::onUpdate()
{
    if (!checkForDistanceToPlayer)
    {
        return;
    }
    if (time <= 0.0f)
    {
        time = timeBetweenUpdates;
        const SceneLinks* game = SceneLinks::Instance.get();
        // Without the player's car there is no distance to measure: the check goes on.
        const bt::SceneObject* playerCar = game ? game->player.get() : nullptr;
        if (playerCar && bt::math::sqrLength(playerCar->transform().position() - transform().position()) > FAR_SQR)
        {
            checkForDistanceToPlayer = false;
            startRoutine("GoFurther1");
        }
    }
    time -= bt::Time::deltaTime();
}

bool TrafficCarBehaviour::undriven() const
{
    const bt::VehicleController* controller = getComponent<bt::VehicleController>();
    return !controller || !controller->canControl;
}

bt::Routine TrafficCarBehaviour::GoFurther1()
{
    if (undriven())
    {
        co_await bt::wait(RETURN_DELAY);
        // The player may have got in during the wait: a driven car stays with its driver.
        if (undriven())
        {
            if (bt::VehicleController* controller = getComponent<bt::VehicleController>())
            {
                controller->setEnabled(false);
            }
            if (bt::RigidBody* body = getComponent<bt::RigidBody>())
            {
                body->setKinematic(true);
            }
            if (bt::SplineMover* mover = sm.get())
            {
                mover->setEnabled(true);
            }
            braked = false;
            if (bt::SplineMover* mover = sm.get())
            {
                mover->resume();
            }
        }
    }
    co_await bt::endOfFrame();
}
} // namespace game
