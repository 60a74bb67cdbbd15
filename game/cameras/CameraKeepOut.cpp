#include "game/cameras/CameraKeepOut.h"

#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
constexpr float STEEPEST = -85.0f * bt::math::DEG2RAD; // never quite straight down: the heading stays defined

float acrossAxis(const bt::Vec3& camera, const BodyVolume& body)
{
    return std::hypot(camera.x - body.feet.x, camera.z - body.feet.z);
}

// The ends of the capsule's upright segment, as heights.
float segmentTop(const BodyVolume& body) { return body.feet.y + std::max(body.radius, body.height - body.radius); }
float segmentBottom(const BodyVolume& body) { return body.feet.y + std::min(body.radius, body.height * 0.5f); }

float fromSegment(const bt::Vec3& camera, const BodyVolume& body)
{
    const float y = std::clamp(camera.y, segmentBottom(body), segmentTop(body));
    return std::hypot(acrossAxis(camera, body), camera.y - y);
}
} // namespace

KeptOut keptOutOfBody(const bt::Vec3& camera, const BodyVolume& body, float keepOut, float zone)
{
    const float ease = std::max(zone - keepOut, 1e-3f);
    const float weight = bt::math::clamp01((keepOut + ease - fromSegment(camera, body)) / ease);
    if (weight <= 0.0f)
    {
        return {camera, 0.0f};
    }
    // Over the head, the higher the nearer the axis: `keepOut` above the head's centre right over
    // it, on a gentle curve (a circle's edge would climb a metre per centimetre).
    const float across = acrossAxis(camera, body) / std::max(zone, 1e-3f);
    const float over = segmentTop(body) + keepOut * std::max(0.0f, 1.0f - across * across);
    bt::Vec3 lifted = camera;
    lifted.y = bt::math::lerp(camera.y, std::max(camera.y, over), weight);
    return {lifted, weight};
}

bool insideBody(const bt::Vec3& camera, const BodyVolume& body, float keepOut)
{
    return fromSegment(camera, body) < keepOut;
}

bt::Vec3 headOf(const BodyVolume& body) { return body.feet + bt::math::up() * (segmentTop(body) - body.feet.y); }

bt::Vec3 tippedToShow(const bt::Vec3& camera, const bt::Vec3& direction, const bt::Vec3& point, float halfAngleDegrees,
                      float weight)
{
    const bt::Vec3 view = bt::math::normalized(direction);
    const bt::Vec3 flat = bt::math::normalized(bt::Vec3(view.x, 0.0f, view.z));
    if (weight <= 0.0f || flat == bt::Vec3(0.0f))
    {
        return view;
    }
    // Elevations in the view's upright plane: the view's own, and the point's as seen from the camera.
    const bt::Vec3 to = point - camera;
    const float viewElevation = std::asin(std::clamp(view.y, -1.0f, 1.0f));
    const float lowest = std::atan2(to.y, glm::dot(to, flat)) + halfAngleDegrees * bt::math::DEG2RAD;
    if (viewElevation <= lowest)
    {
        return view;
    }
    const float e = bt::math::lerp(viewElevation, std::max(lowest, STEEPEST), bt::math::clamp01(weight));
    return flat * std::cos(e) + bt::math::up() * std::sin(e);
}

void HiddenFigure::hide(bt::SceneObject& figure)
{
    if (isHidden())
    {
        return;
    }
    _hidden = true;
    for (bt::MeshRenderer* part : figure.getComponentsInChildren<bt::MeshRenderer>())
    {
        if (part->enabled())
        {
            part->setEnabled(false);
            _parts.push_back(bt::Ref<bt::MeshRenderer>(part));
        }
    }
}

void HiddenFigure::show()
{
    for (const bt::Ref<bt::MeshRenderer>& part : _parts)
    {
        if (bt::MeshRenderer* p = part.get())
        {
            p->setEnabled(true);
        }
    }
    _parts.clear();
    _hidden = false;
}
} // namespace game
