// The city as the game plays it, in a world of the test's own: the project loaded, the screen and
// the pointer systems set up, "freeRide2" loaded with the fixed seed, and, for the runs that do not
// watch them, the soldiers' squads taken out (they would fight the player).
#pragma once

#include "engine/app/PointerPresses.h"
#include "engine/audio/Audio.h"
#include "engine/content/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/population/CityCensus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game::test
{
// False (with the failure recorded) when the project or the scene does not load.
inline bool loadCity(bt::World& world)
{
    bt::Audio::setSilent(true);
    bt::Screen::setSize(1280, 720);
    world.system<bt::Input>().setScreenSize(1280, 720);
    world.system<bt::PointerPresses>();
    world.system<bt::UiSystem>();
    std::vector<std::string> errors;
    if (!bt::SceneManager::loadProject(errors))
    {
        ADD_FAILURE() << "the project does not load: " << (errors.empty() ? "" : errors.front());
        return false;
    }
    bt::Random::seed(12);
    if (!bt::SceneManager::loadSceneNow(world, "freeRide2"))
    {
        ADD_FAILURE() << "freeRide2 does not load";
        return false;
    }
    return true;
}

inline bool loadCityWithoutSquads(bt::World& world)
{
    if (!loadCity(world))
    {
        return false;
    }
    CityCensus::removeSquads(world);
    return true;
}
} // namespace game::test
