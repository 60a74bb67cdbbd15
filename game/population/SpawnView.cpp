#include "game/population/SpawnView.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <array>
#include <cmath>

namespace game::SpawnView
{
namespace
{
constexpr float HALF_HEIGHT = 1.0f; // a person's or a car's middle above its feet
constexpr float TOP = 1.7f;
constexpr float SLACK = 0.5f; // a wall this near the point still hides it

bool inFrustum(const bt::Camera& camera, const bt::Vec3& middle, float radius)
{
    if (bt::math::length(middle - camera.transform().position()) <= radius)
    {
        return true; // right at the camera: seen whichever way it looks
    }
    const bt::Vec3 v = camera.worldToViewportPoint(middle);
    if (v.z <= 0.0f || v.z > camera.farClipPlane + radius)
    {
        return false;
    }
    // The object's half size as a fraction of the view at its depth.
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * bt::math::DEG2RAD);
    const float marginY = radius / (2.0f * v.z * tanHalf);
    const float marginX = marginY / camera.aspect();
    return v.x >= -marginX && v.x <= 1.0f + marginX && v.y >= -marginY && v.y <= 1.0f + marginY;
}

// Something fixed (a collider without a body: a house, a wall) stands between the eye and the point.
bool hidden(const bt::Vec3& eye, const bt::Vec3& point)
{
    const bt::Vec3 toward = point - eye;
    const float distance = bt::math::length(toward);
    if (distance <= SLACK)
    {
        return false;
    }
    // The nearest few hits: the player's own body or a car may come before the house.
    std::array<bt::RaycastHit, 8> hits;
    const int n = bt::Physics::raycastNonAlloc(eye, toward / distance, hits, distance - SLACK,
                                               bt::Layers::defaultRayMask(), bt::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i)
    {
        if (!hits[static_cast<size_t>(i)].rigidBody)
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool seen(const bt::World& world, const bt::Vec3& feet, float radius)
{
    const bt::Camera* camera = bt::Camera::main(world).get();
    const bt::Vec3 middle = feet + bt::Vec3(0.0f, HALF_HEIGHT, 0.0f);
    if (!camera || !inFrustum(*camera, middle, radius))
    {
        return false;
    }
    // Its ends across the view and its top: seen if the eye reaches any of them.
    const bt::Vec3 eye = camera->transform().position();
    bt::Vec3 across = glm::cross(bt::Vec3(0.0f, 1.0f, 0.0f), middle - eye);
    const float length = bt::math::length(across);
    across = length > 1e-4f ? across / length * radius : bt::Vec3(radius, 0.0f, 0.0f);
    const std::array<bt::Vec3, 3> ends = {middle + across, middle - across, feet + bt::Vec3(0.0f, TOP, 0.0f)};
    for (const bt::Vec3& end : ends)
    {
        if (!hidden(eye, end))
        {
            return true;
        }
    }
    return false;
}
} // namespace game::SpawnView
