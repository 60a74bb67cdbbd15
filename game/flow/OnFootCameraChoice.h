// Picks the camera that follows the player on foot: the third-person camera or the mobile camera.
// The player's saved option decides; without one, the scene's default (by device: the mobile camera
// where the game is played by touch, switched to at the first finger on a desktop). The pick is
// handed to the player's EnterExitPlayer, which switches that camera back on at every get-out, and
// exactly one of the two is ever switched on, so there is one main camera at a time.
#pragma once

#include "engine/core/Core.h"
#include "game/common/GameOptions.h"

namespace game
{
class EnterExitPlayer;

enum class DefaultOnFootCamera
{
    ByDevice = 0, // the mobile camera on touch devices, the third-person camera elsewhere
    ThirdPerson = 1,
    Mobile = 2
};

class OnFootCameraChoice : public bt::Component
{
    BT_COMPONENT(OnFootCameraChoice, bt::Component)
public:
    bt::ObjectRef thirdPersonCamera;
    bt::ObjectRef mobileCamera;
    bt::Ref<EnterExitPlayer> player; // none: the scene's
    DefaultOnFootCamera defaultCamera = DefaultOnFootCamera::ByDevice;

    static void describe(bt::TypeBuilder<OnFootCameraChoice>& t);

    // The camera in use: the saved option, else the scene's default.
    OnFootCamera current() const;
    // Switches to this camera at once (the options menu) and keeps it as the player's option.
    void choose(OnFootCamera camera);
    // Applies the current choice to the cameras, the player and its touch controls.
    void apply();

    void onCreate() override;
    void onUpdate() override;

private:
    EnterExitPlayer* findPlayer();

    bool _appliedForTouch = false; // isTouchDevice() when the choice was last applied
};

// The game is played by touch here: a touch screen or a finger on it (bt::Input::touchFirst()), or
// a scene whose kit settings ask for mobile controls.
bool isTouchDevice();
} // namespace game

template <> struct bt::EnumNames<game::DefaultOnFootCamera>
{
    static constexpr std::pair<const char*, game::DefaultOnFootCamera> values[] = {
        {"ByDevice", game::DefaultOnFootCamera::ByDevice},
        {"ThirdPerson", game::DefaultOnFootCamera::ThirdPerson},
        {"Mobile", game::DefaultOnFootCamera::Mobile}};
};
