#include "game/common/SceneLinks.h"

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

void SceneLinks::onCreate() { Instance = bt::Ref<SceneLinks>(this); }
} // namespace game
