// What the player needs to read at a glance, drawn over the scene: on foot the health, the rounds in
// the clip and the reload; driving the car's health (the driving panel shows the speed beside the
// pedals); and a small north-up map of the roads around the player with the cars and the soldiers
// alive who know of the player. Sizes follow the game's one scale rule (UiScale), so it reads the same on a
// laptop and on a phone.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Rect.h"
#include "game/ai/AIController.h"
#include "kits/vehicle/VehicleController.h"

#include <string>
#include <vector>

namespace game
{
class PlayerHud : public bt::Component
{
    BT_COMPONENT(PlayerHud, bt::Component)
public:
    bt::ObjectRef player; // the player's root object; none: the scene's on-foot player
    bool showMinimap = true;
    float minimapRange = 90.0f; // metres from the centre to the map's edge
    float minimapSize = 200.0f; // edge, reference pixels

    static void describe(bt::TypeBuilder<PlayerHud>& t);

    // What the HUD shows this frame.
    struct Readout
    {
        bool visible = false; // a player to show
        bool driving = false;
        float health = 0.0f; // 0..1, the player's on foot, the car's while driving
        std::string primary; // "30 / 30" on foot, "87 km/h" driving
        bool reloading = false;
        float reloadProgress = 1.0f;
    };
    Readout readout();

    // Where the parts go on a screen of this size (overlay pixels, y down), inside the safe area.
    struct Layout
    {
        bt::Rect panel; // backing of the status readout
        bt::Rect healthBar;
        bt::Rect primaryText;
        float primaryFont = 0.0f;
        float labelFont = 0.0f;
        bt::Rect minimap;
    };
    Layout layout(float width, float height) const;

    // Whether the map shows this soldier as an enemy dot: it knows of the player and is alive. A
    // soldier shot dead is asked directly, not through its brain, whose awareness may outlast it.
    static bool showsOnMap(const AIController& soldier);

    void onStart() override;
    void onOverlay() override;

private:
    bt::SceneObject* playerRoot();
    void collectRoads();
    void drawMinimap(const bt::Rect& area, bt::Vec3 centre);
    void collectMarkers();

    std::vector<bt::Vec3> _roadPoints;
    // Cars and soldiers are looked up about once a second, not on every overlay pass: a search of
    // every component of the city each pass cost more than the rest of the frame.
    std::vector<bt::Ref<bt::VehicleController>> _cars;
    std::vector<bt::Ref<AIController>> _soldiers;
    double _nextMarkerScan = -1.0;
};
} // namespace game
