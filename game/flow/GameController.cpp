#include "game/flow/GameController.h"

#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "game/flow/FallRescue.h"
#include "kits/vehicle/VehicleCamera.h"

#include <string>

namespace game
{
BT_REGISTER_COMPONENT(GameController)

void GameController::describe(bt::TypeBuilder<GameController>& t)
{
    t.field("carTemplate", &GameController::carTemplate);
}

GameController* GameController::current(bt::World& world)
{
    if (GameController* registered = Instance.get())
    {
        return registered;
    }
    return world.findObjectOfType<GameController>();
}

void GameController::onCreate()
{
    SceneLinks::onCreate();
    Instance = bt::Ref<GameController>(this);
    // Whatever the scene, a player or car that falls off the map is put back on it.
    if (!getComponent<FallRescue>())
    {
        object().addComponent<FallRescue>();
    }
    // The vehicle camera is still active now; the on-foot player switches it off at its start.
    if (bt::VehicleCamera* camera = world().findObjectOfType<bt::VehicleCamera>())
    {
        carCamera = camera->object().ref();
    }
}

int GameController::selectedCarIndex() const
{
    const int saved = bt::SavedSettings::getInt(Constants::SELECTED_CAR_PREF, 0);
    bt::Log::info("Selected car index: " + std::to_string(saved));
    if (saved >= 0 && static_cast<size_t>(saved) < carTemplate.size())
    {
        return saved;
    }
    // A shortened car list (or a hand-edited save) must not stop the game from starting.
    bt::Log::error("Selected car index " + std::to_string(saved) + " is outside the " +
                   std::to_string(carTemplate.size()) + " car templates; spawning car 0");
    return 0;
}

void GameController::onStart()
{
    if (carTemplate.empty())
    {
        bt::Log::error("GameController on " + bt::objectPathOf(&object()) + " has no car templates to spawn");
        return;
    }
    const int index = selectedCarIndex();
    const bt::SceneObject* spawn = spawnPoint.get();
    const bt::Transform& at = spawn ? spawn->transform() : transform();
    bt::SceneObject* car = bt::instantiate(carTemplate[static_cast<size_t>(index)], at.position(), at.rotation());
    if (!car)
    {
        return; // instantiate has logged why
    }
    player = car->ref();
    if (bt::SceneObject* cameraObject = carCamera.get())
    {
        if (bt::VehicleCamera* camera = cameraObject->getComponent<bt::VehicleCamera>())
        {
            camera->setTarget(&car->transform());
        }
    }
}
} // namespace game
