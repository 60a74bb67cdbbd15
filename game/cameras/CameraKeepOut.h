// Keeping an orbiting camera out of the body it follows. A wall behind the character pushes the
// camera in toward it; rather than end inside the body (where the player sees nothing of it), the
// camera climbs up over the head, and the view tips down just enough to keep the head in the picture.
#pragma once

#include "engine/core/Core.h"

#include <vector>

namespace bt
{
class MeshRenderer;
}

namespace game
{
// The followed body as an upright capsule standing on its feet, `height` tall.
struct BodyVolume
{
    bt::Vec3 feet{0.0f};
    float height = 2.0f;
    float radius = 0.35f;
};

struct KeptOut
{
    bt::Vec3 position{0.0f};
    float weight = 0.0f; // 0 the camera is clear of the body, 1 it is pressed right against it
};

// Lifts `camera` over the head when it comes nearer the body than `zone`, up to `keepOut` over the
// head right above it, easing in so nothing jumps.
KeptOut keptOutOfBody(const bt::Vec3& camera, const BodyVolume& body, float keepOut, float zone);

// Whether `camera` lies inside the body grown by `keepOut` (nothing would stop it there).
bool insideBody(const bt::Vec3& camera, const BodyVolume& body, float keepOut);

// The centre of the capsule's upper cap: where the head is.
bt::Vec3 headOf(const BodyVolume& body);

// `direction` turned down (never up) just enough that `point` lies inside the view's vertical
// half-angle, blended in by `weight`.
bt::Vec3 tippedToShow(const bt::Vec3& camera, const bt::Vec3& direction, const bt::Vec3& point, float halfAngleDegrees,
                      float weight);

// The last resort, where nothing lets the camera out of the body (a low ceiling over a wall): the
// figure's drawn parts are switched off while it lasts, and exactly those come back on after.
class HiddenFigure
{
public:
    void hide(bt::SceneObject& figure);
    void show();
    bool isHidden() const { return _hidden; }

private:
    std::vector<bt::Ref<bt::MeshRenderer>> _parts;
    bool _hidden = false;
};
} // namespace game
