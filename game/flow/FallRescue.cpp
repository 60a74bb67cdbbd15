/*
 * About once per checkInterval, onUpdate compares the height of up to two objects with
 * floorHeight: the root of the hierarchy the player is in, and the controller's car. One that is
 * lower goes to rescue, which asks nearestSafePoint for a place, moves the object there,
 * straightens it and stops its bodies. With no numbered waypoint and no controller in the scene
 * there is no such place, so the object stays where it is and the next look tries again.
 */
#include "game/flow/FallRescue.h"

#include "engine/physics/RigidBody.h"
#include "game/flow/GameController.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/spline/SplinePath.h"

#include <limits>
#include <string>

namespace game
{
BT_REGISTER_COMPONENT(FallRescue)

void FallRescue::describe(bt::TypeBuilder<FallRescue>& t)
{
    t.field("floorHeight", &FallRescue::floorHeight)
        .field("checkInterval", &FallRescue::checkInterval)
        .field("dropHeight", &FallRescue::dropHeight);
}

namespace
{
std::string describePoint(const bt::Vec3& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Stops the whole tree: the car's body, or the player's own.
void stopBodies(bt::SceneObject& root)
{
    // Speed gathered in the fall would otherwise outlast the move and could drive the object
    // through the ground again. Kinematic bodies are passed over because velocity does not drive
    // them.
    for (bt::RigidBody* body : root.getComponentsInChildren<bt::RigidBody>())
    {
        if (!body->isKinematic())
        {
            body->setVelocity(bt::Vec3(0.0f));
            body->setAngularVelocity(bt::Vec3(0.0f));
        }
    }
}
} // namespace

void FallRescue::onUpdate()
{
    // The countdown starts at 0, so the first update already looks.
    _countdown -= bt::Time::deltaTime();
    if (_countdown > 0.0f)
    {
        return;
    }
    _countdown = checkInterval;
    if (!_player)
    {
        // Only top-level objects are looked at; the player starts on foot.
        for (bt::SceneObject* root : world().roots())
        {
            if (root->compareTag("Player") && root->activeInHierarchy())
            {
                _player = root->ref();
                break;
            }
        }
    }
    bt::SceneObject* watched[2] = {nullptr, nullptr};
    if (bt::SceneObject* p = _player.get(); p && p->activeInHierarchy())
    {
        watched[0] = &p->transform().root().object(); // its car while it drives
    }
    if (const GameController* game = GameController::current(world()))
    {
        // While the player's root is this car, watched[0] already holds it. On foot the two
        // differ, and the parked car gets a look of its own.
        if (bt::SceneObject* car = game->player.get(); car && car->activeInHierarchy() && car != watched[0])
        {
            watched[1] = car;
        }
    }
    for (bt::SceneObject* o : watched)
    {
        if (o && o->transform().position().y < floorHeight)
        {
            rescue(*o);
        }
    }
}

bool FallRescue::nearestSafePoint(const bt::Vec3& from, bt::Vec3& point, std::string& what) const
{
    float best = std::numeric_limits<float>::infinity();
    const auto consider = [&](const bt::Vec3& p, const std::string& name) {
        // Squared distance on the ground plane; height is left out because the fall only adds to
        // it. From (3, -31, 4), a waypoint at (0, 0, 0) scores 9 + 16 = 25 and beats one at (10,
        // 0, 4) with 49. On a tie the earlier candidate stays.
        const float d = (p.x - from.x) * (p.x - from.x) + (p.z - from.z) * (p.z - from.z);
        if (d < best)
        {
            best = d;
            point = p;
            what = name;
        }
    };
    for (const bt::SplinePath* path : world().findObjectsOfType<bt::SplinePath>())
    {
        for (const bt::Transform* waypoint : path->transform().children())
        {
            if (bt::SplinePath::waypointNumber(waypoint->object().name()))
            {
                consider(waypoint->position(), "road " + bt::objectPathOf(&waypoint->object()));
            }
        }
    }
    // The spawn point competes on distance with the waypoints, so it can win even where roads
    // exist.
    if (const GameController* game = GameController::current(world()))
    {
        const bt::SceneObject* spawn = game->spawnPoint.get();
        consider(spawn ? spawn->transform().position() : game->transform().position(), "the spawn point");
    }
    return best < std::numeric_limits<float>::infinity();
}

void FallRescue::rescue(bt::SceneObject& fallen)
{
    const bt::Vec3 at = fallen.transform().position();
    bt::Vec3 point;
    std::string where;
    if (!nearestSafePoint(at, point, where))
    {
        return;
    }
    const bt::Vec3 target = point + bt::Vec3(0.0f, dropHeight, 0.0f);
    // Read before the rotation is overwritten: the heading is kept while pitch and roll become 0.
    const float yaw = bt::math::toEuler(fallen.transform().rotation()).y;
    if (bt::CombatCharacter* character = fallen.getComponent<bt::CombatCharacter>())
    {
        character->placeAt(target);
    }
    else
    {
        fallen.transform().setPosition(target);
    }
    fallen.transform().setRotation(bt::math::fromEuler(0.0f, yaw, 0.0f));
    stopBodies(fallen);
    ++_rescues;
    bt::Log::info(bt::objectPathOf(&fallen) + " fell below the world at " + describePoint(at) + "; put back at " +
                  where + " " + describePoint(target));
}
} // namespace game
