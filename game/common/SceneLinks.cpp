/*
 * Registers the scene's shared links and answers where the player is. onCreate makes the component
 * reachable through Instance and starts listening for the player entering and leaving cars; those
 * events keep _drivenCar current, and whereabouts() reads it before falling back to the walker and
 * then the starting car.
 */
#include "game/common/SceneLinks.h"

#include "game/common/GameEvents.h"
#include "kits/shooter/OnFootController.h"

namespace game
{
BT_REGISTER_COMPONENT(SceneLinks)

SceneLinks::~SceneLinks() = default;

void SceneLinks::describe(bt::TypeBuilder<SceneLinks>& t)
{
    t.field("carCamera", &SceneLinks::carCamera)
        .field("tpsCamera", &SceneLinks::tpsCamera)
        .field("player", &SceneLinks::player)
        .field("tpsControls", &SceneLinks::tpsControls)
        .field("carControls", &SceneLinks::carControls)
        .field("buttonGetInOutCar", &SceneLinks::buttonGetInOutCar)
        .field("gameOverMenu", &SceneLinks::gameOverMenu)
        .field("spawnPoint", &SceneLinks::spawnPoint);
}

SceneLinks* SceneLinks::of(bt::World& world)
{
    if (SceneLinks* registered = Instance.get())
    {
        return registered;
    }
    return world.findObjectOfType<SceneLinks>();
}

void SceneLinks::onCreate()
{
    Instance = bt::Ref<SceneLinks>(this);
    GameEvents& events = GameEvents::of(world());
    events.listen<PlayerEnteredCar>(*this, [this](PlayerEnteredCar& e) { _drivenCar = e.car.ref(); });
    events.listen<PlayerLeftCar>(*this,
                                 [this](PlayerLeftCar& e)
                                 {
                                     // Only the car being driven is forgotten: a late report about
                                     // car A must not clear car B entered since.
                                     if (_drivenCar.get() == &e.car)
                                     {
                                         _drivenCar = bt::ObjectRef();
                                     }
                                 });
}

const bt::SceneObject* SceneLinks::whereabouts()
{
    if (const bt::SceneObject* car = _drivenCar.get())
    {
        return car;
    }
    // Once a walker is held, later asks skip the search through the scene; while none is found it
    // is repeated at each ask.
    if (!_onFoot)
    {
        if (const bt::OnFootController* controls = world().findObjectOfType<bt::OnFootController>())
        {
            _onFoot = controls->object().ref();
        }
    }
    if (const bt::SceneObject* walker = _onFoot.get())
    {
        return walker;
    }
    return player.get();
}

bool SceneLinks::playerPosition(bt::Vec3& out)
{
    // Takes the registered links only, without the scene search of() makes; out is left untouched
    // on false.
    SceneLinks* links = Instance.get();
    const bt::SceneObject* at = links ? links->whereabouts() : nullptr;
    if (!at)
    {
        return false;
    }
    out = at->transform().position();
    return true;
}
} // namespace game
