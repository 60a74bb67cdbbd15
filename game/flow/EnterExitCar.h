// On every enterable car's root: takes the player in (the "Act2"/"Act" messages from the on-foot
// player) and lets the player out again on the next press. Getting in hands control from the
// on-foot controls and the third-person camera to the vehicle controls and camera, takes the car off
// its traffic path and hides its own driver; getting out reverses the hand-over and leaves the car
// parked as a physics object. Getting out puts the player where there is room (the get-out point, the
// other side, the roof or behind the car); with no room anywhere the player stays in. Getting out
// of a car going faster than 20 km/h throws the player down, hurt by the speed.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class VehicleController;
}

namespace game
{
class EnterExitCar : public bt::Component
{
    BT_COMPONENT(EnterExitCar, bt::Component)
public:
    bt::Ref<bt::VehicleController> carController; // the car's own, found at creation
    bt::ObjectRef player;                         // the player's root object inside, set by Act
    bt::ObjectRef mesh;                           // the player's body object, set by Act2
    bt::ObjectRef dashboard;                      // the scene's driving panel, found at creation
    bt::ObjectRef getOutPosition;                 // where the player is put on leaving; made at creation if unset
    bool isPlayerIn = false;
    bool opened = false;   // entered and not yet left
    float waitTime = 1.0f; // seconds after entering during which leaving is refused
    bool temp = false;     // inside that refusal window

    static void describe(bt::TypeBuilder<EnterExitCar>& t);

    bt::Routine Act(bt::ObjectRef fpsplayer);
    void Act2(bt::ObjectRef bodyOfPlayer);
    void GetIn();
    void GetOut();
    bt::Routine DisableDashboard();

    void onCreate() override;
    void onStart() override;
    void onDisable() override;
    void onUpdate() override;

    // Where the player would stand on getting out now: the get-out point, else the same place on
    // the other side, else the roof, else behind the car; false when none has room for the player.
    bool findGetOutPoint(bt::Vec3& feet) const;

private:
    bool roomForPlayerAt(const bt::Vec3& feet, const bt::SceneObject& playerObject) const;
    void setPlayerOnFoot(bt::SceneObject& playerObject, bool onFoot);
    void bailOut(bt::SceneObject& playerObject);
    void leaveTraffic();
    // The car has been wrecked: the player gets out, or is thrown out, and does not survive it.
    void leaveWreck();

    uint64_t _leftOnFrame = ~uint64_t(0); // the frame the player last got out
};
} // namespace game
