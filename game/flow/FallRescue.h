// Puts the player, or the player's car, back on the map when it has fallen below the world (off
// the edge of the ground, through a gap): at the nearest road waypoint or the spawn point,
// upright and at rest, with a line in the log. The game controller adds it to its own object.
#pragma once

#include "engine/core/Core.h"

#include <string>

namespace game
{
class FallRescue : public bt::Component
{
    BT_COMPONENT(FallRescue, bt::Component)
public:
    static void describe(bt::TypeBuilder<FallRescue>& t);

    float floorHeight = -30.0f;  // below this an object has left the world (the ground lies at 0)
    float checkInterval = 0.25f; // seconds between looks
    float dropHeight = 0.5f;     // put back this far above the point, to settle onto the ground

    int rescues() const { return _rescues; }

    void onUpdate() override;

private:
    void rescue(bt::SceneObject& fallen);
    bool nearestSafePoint(const bt::Vec3& from, bt::Vec3& point, std::string& what) const;

    bt::ObjectRef _player; // the player's own object (tagged "Player"), in a car or not
    float _countdown = 0.0f;
    int _rescues = 0;
};
} // namespace game
