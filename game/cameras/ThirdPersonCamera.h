// The camera behind the player on foot. After all updates it turns with the look axes, follows the
// character's pivot, places itself by the preset of the character's stance, keeps out of walls
// (pushed in by one, it climbs over the head rather than into the body), and tells the character
// where to look and shoot (auto-aiming while "Zoom" or "Fire" is held). On the overlay pass it
// draws the crosshair, moved by the gun's recoil and faded with the stance, with a hit marker and a
// tick when the player's shot strikes something that takes damage.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Texture.h"
#include "game/cameras/CameraKeepOut.h"
#include "kits/shooter/CameraStateSet.h"

#include <array>
#include <string>
#include <vector>

namespace bt
{
class Camera;
class CombatCharacter;
} // namespace bt

namespace game
{
struct StanceFlags;

class ThirdPersonCamera : public bt::Component
{
    BT_COMPONENT(ThirdPersonCamera, bt::Component)
public:
    // Orders ray hits nearest first.
    struct RayHitComparer
    {
        bool operator()(const bt::RaycastHit& a, const bt::RaycastHit& b) const { return a.distance < b.distance; }
    };

    static constexpr int FORWARD_HIT_CAPACITY = 64;
    static constexpr float WALL_PULL = 0.21f;      // how far in front of a wall the camera stops
    static constexpr float AIM_DISTANCE = 1000.0f; // look and fire point straight ahead
    static constexpr float LOOK_DISTANCE = 100.0f; // the orbit looks at a point this far past the pivot
    static constexpr float KEEP_OUT_EASE = 0.2f;   // metres over which the climb over the head eases in
    static constexpr float HEAD_MARGIN = 10.0f;    // degrees the tipped view keeps the head inside its edge
    static constexpr float WALL_HUG = 0.1f;        // how far off a wall the camera stays when pressed to the body

    bt::Ref<bt::CombatCharacter> Target; // the player's character; unset, the camera does nothing
    float HorizontalRotateSpeed = 0.9f;  // degrees of yaw per unit of "CnMouse X" per frame
    float VerticalRotateSpeed = 1.0f;    // degrees of pitch per unit of "CnMouse Y" per frame
    bool IsCrosshairEnabled = true;
    bt::Asset<bt::Texture> Crosshair;
    float CrosshairSize = 0.05f; // edge length, fraction of the screen height
    bt::CameraStateSet States = bt::CameraStateSet::defaults();
    float Horizontal = 0.0f; // yaw, degrees, not wrapped
    float Vertical = 0.0f;   // pitch, degrees, positive looks down
    float angleLimitDown = -35.0f;
    float angleLimitUp = 70.0f;
    float AutoAimPrecision = 30.0f;     // half-angle of the auto-aim cone, degrees
    float AutoAimDistance = 100.0f;     // measured horizontally
    std::string dontClipTag = "Player"; // rigid bodies with this tag never pull the camera in
    bt::Vec3 headPosition{0.0f, 1.7f, 0.0f};
    // Pushed in by a wall, the camera keeps this far from the body's centre line, head included,
    // climbing over the head instead of coming nearer (0: it may end inside the body). Far enough
    // that the figure's head, which hides from a camera right beside it, stays drawn.
    float wallKeepOut = 1.0f;
    float HitMarkerTime = 0.25f; // seconds the crosshair flashes a hit marker after a hit
    bt::Color HitMarkerColor{1.0f, 0.25f, 0.2f, 1.0f};
    bt::Asset<bt::AudioClip> HitSound; // the tick the player hears on a hit

    static void describe(bt::TypeBuilder<ThirdPersonCamera>& t);

    // The wall-safe camera position for a desired one.
    bt::Vec3 ProtectFromWallClip(bt::Vec3 oldPosition);
    void findTarget(bt::Vec3 cameraPosition);
    void LookAndFireForward(bt::Vec3 cameraPosition);

    // Where the camera aims and shoots: its forward, or the view's own direction before it tipped
    // down to keep the head in the picture.
    bt::Vec3 aimForward() const;
    // Whether the character's figure is hidden because nothing let the camera out of it.
    bool hidesFigure() const { return _hiddenFigure.isHidden(); }

    // Looks along this heading (degrees of yaw) from the next camera step on, placed behind the
    // character at once instead of gliding there (getting out of a car).
    void snapBehind(float headingDegrees);

    // Blended state, for tools and tests.
    const bt::Vec3& currentPivot() const { return _pivot; }
    const bt::Vec3& currentOffset() const { return _offset; }
    float crosshairAlpha() const { return _crosshairAlpha; }
    // 0..1: how strongly the hit marker shows now (1 right after the player's shot struck).
    float hitMarker() const { return HitMarkerTime > 0.0f ? _hitMarkerLeft / HitMarkerTime : 0.0f; }
    float lastTargetDistance() const { return _lastTargetDistance; }
    const bt::Vec3& motorPosition() const { return _motorPosition; }
    const bt::Quat& motorRotation() const { return _motorRotation; }
    // Centre of the crosshair in overlay pixels (y down), recoil applied.
    bt::Vec2 crosshairCentre() const;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;
    void onOverlay() override;

private:
    void turn();
    // Out of the character's body: over its head when a wall pushes the camera in (as high as a
    // ceiling lets it), the figure hidden only when the camera still ends inside it.
    KeptOut keptOutOfBody(const bt::CombatCharacter& character, const bt::Vec3& position);
    bool stopsCamera(const bt::RaycastHit& hit) const;
    void followPivot(const bt::CombatCharacter& character);
    void blendToStance(const bt::CombatCharacter& character, float k);
    void watchShots(const bt::CombatCharacter& character);
    void drawHitMarker(bt::Vec2 centre, float size) const;
    bt::Camera* camera() const;

    bt::Vec3 _pivot{0.0f};
    bt::Vec3 _offset{0.0f};
    bt::Vec3 _orientation{0.0f};
    float _crosshairAlpha = 0.0f;
    bt::Vec3 _motorPosition{0.0f};
    bt::Quat _motorRotation{0, 0, 0, 0};
    float _motorPivotSpeed = 1.0f;
    bool _wasInCover = false;
    bool _snap = true; // the next step places the camera where it belongs, with no glide
    int _seenShots = 0;
    float _hitMarkerLeft = 0.0f;
    float _lastTargetDistance = 0.0f;
    std::array<bt::RaycastHit, FORWARD_HIT_CAPACITY> _hits;
    std::vector<bt::RaycastHit> m_Hits;
    bool _walled = false; // the wall check stopped the camera at this point of a surface facing this way
    bt::Vec3 _wallPoint{0.0f};
    bt::Vec3 _wallNormal{0.0f};
    bt::Vec3 _untipped{0.0f}; // the view's direction before it tipped down this frame (zero: it did not)
    HiddenFigure _hiddenFigure;
    RayHitComparer m_RayHitComparer;
};

// The stance flags of a character, as the camera's preset rules read them.
StanceFlags stanceOf(const bt::CombatCharacter& character);
} // namespace game
