// The game scene's controller: the registry of the objects several components share (the player's
// car, the vehicle camera, the control panels of the two play modes, the get-in/get-out button, the
// game-over menu), and the start that puts the car chosen in the garage at the spawn point.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"

#include <vector>

namespace game
{
class GameController : public bt::Component
{
    BT_COMPONENT(GameController, bt::Component)
public:
    // The controller of the loaded game scene; the last one created wins.
    static inline bt::Ref<GameController> Instance;

    bt::ObjectRef carCamera;         // the vehicle camera's object, found at creation
    bt::ObjectRef tpsCamera;         // the third-person camera's object (for the designer's overview)
    bt::ObjectRef player;            // the car spawned at start; every distance rule measures from it
    bt::ObjectRef tpsControls;       // on-screen panel for playing on foot
    bt::ObjectRef carControls;       // on-screen panel for driving
    bt::ObjectRef buttonGetInOutCar; // on-screen get-in/get-out button
    bt::ObjectRef gameOverMenu;      // inactive at start; shown after the player's death
    std::vector<bt::TemplateRef> carTemplate; // same order and length as the garage's car list
    bt::ObjectRef spawnPoint;        // its position and rotation place the chosen car

    static void describe(bt::TypeBuilder<GameController>& t);

    // The registered controller, else the scene's (a component enabled before it was created asks).
    static GameController* current(bt::World& world);

    // The index of the car to spawn: the saved choice, or car 0 when the saved index names no template.
    int selectedCarIndex() const;

    void onCreate() override;
    void onStart() override;
};
} // namespace game
