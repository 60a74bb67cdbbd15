// The player's hands on a combat character while on foot: walk relative to the main camera (or the
// heading its orbiting camera gives), sprint, crouch, jump (or vault a low cover), take and leave
// cover, aim while "Zoom" is held, fire while "Fire" is held, reload. Pulling the stick back backs
// the character up rather than turning it to face the camera.
// Switching the component off (as when the player sits in a car) leaves the character standing.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace bt
{
class CombatCharacter;

class OnFootController : public Component
{
    BT_COMPONENT(OnFootController, Component)
public:
    static void describe(TypeBuilder<OnFootController>& t);

    // None: the character on this object or below it.
    Ref<CombatCharacter> character;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string sprintButton = "Sprint";
    std::string crouchButton = "Crouch";
    std::string coverButton = "Cover";
    std::string jumpButton = "Jump";
    std::string zoomButton = "Zoom";
    std::string fireButton = "Fire";
    std::string reloadButton = "Reload";
    int weaponSlot = 1;        // the slot kept drawn (0: unarmed)
    bool crouchToggles = true; // a press switches crouching; otherwise it is held
    // The stick pulled back (within 60 degrees of straight back) backs the character up, still
    // facing away from the camera, so it never walks into what the player cannot see.
    bool backsUp = true;

    bool isCrouchOn() const { return _crouchOn; }
    // The walk for stick input (x right, y forward) relative to the main camera's view.
    static Vec3 viewRelative(Vec2 input);
    // A camera orbiting the character gives its orbit's heading here each frame; walking then
    // follows the orbit. (Such a camera sits beside the character and looks at a point past it, so
    // its own view is turned a fraction of a degree inward: walking along it drifts sideways.)
    void setViewForward(const Vec3& forward);

    void onCreate() override;
    void onUpdate() override;

private:
    CombatCharacter* target();
    Vec3 walkDirection(Vec2 input) const;
    bool _crouchOn = false;
    Vec3 _viewForward{0.0f};
    uint64_t _viewFrame = 0; // the frame the orbit's heading was last given
};
} // namespace bt
