// The objects of the game scene that many components share: the player's car, the two on-foot and
// driving cameras, the control panels of the two play modes, the get-in/get-out button, the
// game-over menu and the spawn point. The scene's controller (one kind up the layers) is one of
// these and fills them in; everything below it reads them from here and never reaches up.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class SceneLinks : public bt::Component
{
    BT_COMPONENT(SceneLinks, bt::Component)
public:
    // The links of the loaded game scene; the last one created wins.
    static inline bt::Ref<SceneLinks> Instance;

    bt::ObjectRef carCamera;         // the vehicle camera's object, found at creation
    bt::ObjectRef tpsCamera;         // the third-person camera's object (for the designer's overview)
    bt::ObjectRef player;            // the car spawned at start
    bt::ObjectRef tpsControls;       // on-screen panel for playing on foot
    bt::ObjectRef carControls;       // on-screen panel for driving
    bt::ObjectRef buttonGetInOutCar; // on-screen get-in/get-out button
    bt::ObjectRef gameOverMenu;      // inactive at start; shown after the player's death
    bt::ObjectRef spawnPoint;        // its position and rotation place the chosen car

    static void describe(bt::TypeBuilder<SceneLinks>& t);

    // The registered links, else the scene's (a component enabled before they were created asks).
    static SceneLinks* of(bt::World& world);

    // Where the player is, which every distance rule of the city measures from: the car they drive
    // (told by the getting-in events), else the player on foot (the object with the player's
    // on-foot controls; it rides inside the car while driving), else the car spawned at start.
    // None without any of them.
    const bt::SceneObject* whereabouts();
    // The same for the registered links; false when there are none or they know of no player.
    static bool playerPosition(bt::Vec3& out);

    // Only the scene's controller is placed in content; the links alone would spawn no car.
    ~SceneLinks() override = 0;

    void onCreate() override;

private:
    bt::ObjectRef _drivenCar; // none on foot
    bt::ObjectRef _onFoot;    // found at the first ask
};
} // namespace game
