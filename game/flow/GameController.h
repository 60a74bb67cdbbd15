// The game scene's controller: it fills in the scene's shared links (the player's car, the vehicle
// camera, the control panels, the game-over menu), and its start puts the car chosen in the garage at
// the spawn point.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "game/common/SceneLinks.h"

#include <vector>

namespace game
{
class GameController : public SceneLinks
{
    BT_COMPONENT(GameController, SceneLinks)
public:
    // The controller of the loaded game scene; the last one created wins.
    static inline bt::Ref<GameController> Instance;

    std::vector<bt::TemplateRef> carTemplate; // same order and length as the garage's car list

    static void describe(bt::TypeBuilder<GameController>& t);

    // The registered controller, else the scene's (a component enabled before it was created asks).
    static GameController* current(bt::World& world);

    // The index of the car to spawn: the saved choice, or car 0 when the saved index names no template.
    int selectedCarIndex() const;

    void onCreate() override;
    void onStart() override;
};
} // namespace game
