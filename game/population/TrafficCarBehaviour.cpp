#include "game/population/TrafficCarBehaviour.h"

#include "engine/core/Profiler.h"
#include "engine/physics/Physics.h"
#include "game/common/SceneLinks.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>

namespace game
{
namespace
{
// The vehicle controller of the car whose body collider this is: on its grandparent, the car root.
bt::VehicleController* carOfBodyCollider(const bt::Collider& collider)
{
    // Both steps up can be null for a shallow hierarchy, and the result is then null, which
    // callers treat as "not a car".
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
    _ahead.clear();
}

void TrafficCarBehaviour::onTriggerEnter(bt::Collider& other)
{
    const bool isBody = other.compareTag("VehicleCollider");
    const bt::VehicleController* otherCar = isBody ? carOfBodyCollider(other) : nullptr;
    const bool driven = otherCar && otherCar->enabled() && otherCar->canControl;
    // Besides the player on foot and other traffic: a wreck or a loose prop (their own tag), and a
    // car nobody drives (parked, left by the player, or pushed about by physics).
    const bool obstacle = other.compareTag("Player") || other.compareTag(OBSTACLE_TAG) || (otherCar && !driven);
    if (obstacle)
    {
        noteAhead(other);
    }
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
    if (driven)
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
        // The pause stays set while the mover is off, so GoFurther1 has to enable the mover and
        // also resume it.
        mover->setEnabled(false);
    }
    braked = true;
    checkForDistanceToPlayer = false;
}

void TrafficCarBehaviour::onTriggerExit(bt::Collider& other)
{
    // The player on foot walking on counts like a car moving off: otherwise a car stopped for the
    // player would stand for its whole ten-minute pause after the player has gone.
    forgetAhead(other);
    if ((other.compareTag("VehicleCollider") || other.compareTag("Player") || other.compareTag(OBSTACLE_TAG)) && braked)
    {
        checkForDistanceToPlayer = true;
    }
}

void TrafficCarBehaviour::onUpdate()
{
    BT_PROFILE_SCOPE("traffic");
    if (!checkForDistanceToPlayer)
    {
        // What it stopped for went without leaving its sensor (a wreck cleared away, a car pooled).
        if (braked && aheadWentQuietly())
        {
            checkForDistanceToPlayer = true;
        }
        return;
    }
    if (time <= 0.0f)
    {
        time = timeBetweenUpdates;
        // From wherever the player is, on foot or driving; with no player the check goes on.
        bt::Vec3 player;
        if (SceneLinks::playerPosition(player) && bt::math::sqrLength(player - transform().position()) > FAR_SQR)
        {
            checkForDistanceToPlayer = false;
            startRoutine("GoFurther1");
        }
    }
    time -= bt::Time::deltaTime();
}

void TrafficCarBehaviour::noteAhead(bt::Collider& other)
{
    if (std::find(_ahead.begin(), _ahead.end(), &other) == _ahead.end())
    {
        _ahead.emplace_back(&other);
    }
}

void TrafficCarBehaviour::forgetAhead(const bt::Collider& other)
{
    _ahead.erase(std::remove(_ahead.begin(), _ahead.end(), &other), _ahead.end());
}

bool TrafficCarBehaviour::somethingAhead()
{
    _ahead.erase(std::remove_if(_ahead.begin(), _ahead.end(),
                                [](const bt::Ref<bt::Collider>& c) { return !c || !c->isActiveAndEnabled(); }),
                 _ahead.end());
    return !_ahead.empty();
}

bool TrafficCarBehaviour::aheadWentQuietly() { return !_ahead.empty() && !somethingAhead(); }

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
            // Still something in front (the player walked past the wreck it waits behind): it waits on.
            braked = somethingAhead();
            if (bt::SplineMover* mover = sm.get(); mover && braked)
            {
                mover->pause(OBSTACLE_PAUSE);
            }
            else if (mover)
            {
                mover->resume();
            }
        }
    }
    co_await bt::endOfFrame();
}
} // namespace game
