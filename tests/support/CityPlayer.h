// The player of a city run as a player plays: walking up to the car the scene spawned and pressing
// the get-in button through InputKit, and what a run watches of the player afterwards (alive, at the
// wheel, which car). Header-only: only the game's test binary uses it.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/common/SceneLinks.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/vehicle/VehicleController.h"

#include <gtest/gtest.h>

namespace game::test
{
// The car the player sits in and drives now, or nullptr.
inline bt::VehicleController* carOfPlayer(bt::World& world)
{
    for (EnterExitCar* car : world.each<EnterExitCar>())
    {
        if (car->isPlayerIn && car->carController && car->carController->canControl)
        {
            return car->carController.get();
        }
    }
    return nullptr;
}

// The player's character lives and has health left (the player's root object: "/Player" at the
// start, a passenger of the car while driving).
inline bool playerAlive(const bt::SceneObject* player)
{
    const bt::CombatCharacter* character = player ? player->getComponent<bt::CombatCharacter>() : nullptr;
    const CharacterHealth* health = player ? player->getComponent<CharacterHealth>() : nullptr;
    return character && character->isAlive() && (!health || health->Health > 0.0f);
}

// Walks the player on foot straight toward the spawned car, the stick turned into the camera's
// frame as the on-foot controls read it, and presses the get-in button once the prompt shows.
// False, with the failure recorded, when the player is not at the wheel within `seconds`.
inline bool walkIntoSpawnedCar(bt::World& world, float seconds = 10.0f, float dt = 1.0f / 60.0f)
{
    static const char owner = 0;
    world.frame(dt); // the scene's start spawns the car
    const SceneLinks* links = SceneLinks::of(world);
    bt::SceneObject* player = world.findPath("/Player");
    const bt::SceneObject* car = links ? links->player.get() : nullptr;
    if (!player || !car)
    {
        ADD_FAILURE() << "the city has no player or no spawned car";
        return false;
    }
    for (float t = 0.0f; t < seconds && !carOfPlayer(world); t += dt)
    {
        const EnterExitPlayer* prompt = player->getComponentInChildren<EnterExitPlayer>();
        const bt::Camera* camera = bt::Camera::main().get();
        bt::Vec3 to = car->transform().position() - player->transform().position();
        to = bt::math::normalized(bt::Vec3(to.x, 0.0f, to.z));
        bt::Vec3 forward = camera ? camera->transform().forward() : bt::math::forward();
        forward = bt::math::normalized(bt::Vec3(forward.x, 0.0f, forward.z));
        const bt::Vec3 right = glm::cross(bt::math::up(), forward);
        const bool inReach = prompt && prompt->showGui;
        bt::InputKit::setAxis(&owner, "Horizontal", inReach ? 0.0f : glm::dot(to, right));
        bt::InputKit::setAxis(&owner, "Vertical", inReach ? 0.0f : glm::dot(to, forward));
        if (inReach)
        {
            bt::InputKit::pressButton("InOutCar");
        }
        world.frame(dt);
    }
    bt::InputKit::setAxis(&owner, "Horizontal", 0.0f);
    bt::InputKit::setAxis(&owner, "Vertical", 0.0f);
    if (!carOfPlayer(world))
    {
        ADD_FAILURE() << "the player did not get into the spawned car within " << seconds << " s";
        return false;
    }
    return true;
}
} // namespace game::test
