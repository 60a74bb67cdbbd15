/*
 * Converts points between world, viewport and screen space for a perspective camera, and builds
 * the matrices for the GL renderer. World points pass through worldToViewportPoint and
 * viewportToWorldPoint, which hold the field of view and aspect maths; the screen versions only
 * add or remove the pixel rectangle. Cameras join the world's RenderRegistry when enabled and
 * leave it when disabled, and main() and drawingCameras() filter that list afresh at each call.
 * The MainCamera functions look the main camera up each time too, so they follow a change of
 * camera at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/RenderRegistry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace bt
{
BT_REGISTER_COMPONENT(Camera)

namespace
{
// Depth used for points on the camera plane, where a projection has no answer; keeps the
// result finite and on the front side.
constexpr float MIN_DEPTH = 1e-6f;
} // namespace

void Camera::describe(TypeBuilder<Camera>& t)
{
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("isMain", &Camera::isMain);
    t.field("viewport", &Camera::viewport);
    t.field("clearColor", &Camera::clearColor);
    t.field("clear", &Camera::clear);
    t.field("depth", &Camera::depth);
}

Ref<Camera> Camera::main() { return World::exists() ? main(World::current()) : Ref<Camera>(); }

Ref<Camera> Camera::main(const World& world)
{
    const detail::RenderRegistry* registry = detail::RenderRegistry::find(world);
    if (!registry)
    {
        return {};
    }
    const auto& items = registry->cameras().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        Camera* c = it->get();
        // isMain can change while a camera stays registered, so it is tested here and not in
        // onEnable. With A, B and C enabled in that order and isMain off on C, the backward walk
        // returns B.
        if (c && c->isMain && c->isActiveAndEnabled())
        {
            return Ref<Camera>(c);
        }
    }
    return {};
}

std::vector<Camera*> Camera::drawingCameras()
{
    return World::exists() ? drawingCameras(World::current()) : std::vector<Camera*>();
}

std::vector<Camera*> Camera::drawingCameras(const World& world)
{
    std::vector<Camera*> out;
    const detail::RenderRegistry* registry = detail::RenderRegistry::find(world);
    if (!registry)
    {
        return out;
    }
    for (const Ref<Camera>& r : registry->cameras().items())
    {
        Camera* c = r.get();
        if (c && c->isActiveAndEnabled())
        {
            out.push_back(c);
        }
    }
    // Stable, so cameras of equal depth keep their enable order: depths 1, 0, 0 for A, B, C give
    // B, C, A. An unstable sort could swap B and C and change which one draws on top.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::onEnable() { detail::RenderRegistry::of(world()).cameras().add(*this); }

void Camera::onDisable()
{
    if (detail::RenderRegistry* registry = detail::RenderRegistry::find(world()))
    {
        registry->cameras().remove(*this);
    }
}

Vec3 Camera::forward() const { return transform().forward(); }

Rect Camera::pixelRect() const
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // On a 1280 x 720 screen a viewport of {0.5, 0, 0.5, 1} gives {640, 0, 640, 720}.
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::aspect() const
{
    const Rect r = pixelRect();
    // An empty rectangle gives 1, because the projections divide by this value.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const
{
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::DEG2RAD);
    float w = local.z;
    if (std::fabs(w) < MIN_DEPTH)
    {
        // Only the divisor is replaced; the z returned below is still the true depth.
        w = MIN_DEPTH;
    }
    // With a 90 degree field of view and aspect 1, a local point (1, 0, 2) gives ndcX 0.5 and so
    // viewport (0.75, 0.5, 2).
    const float ndcX = local.x / (w * tanHalf * aspect());
    const float ndcY = local.y / (w * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const
{
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::DEG2RAD);
    // Undoes worldToViewportPoint: (0.75, 0.5, 2) goes back to local (1, 0, 2) in the same 90
    // degree view. At z = 0 every x and y gives the camera's own position.
    const Vec3 local((v.x * 2.0f - 1.0f) * tanHalf * aspect() * v.z, (v.y * 2.0f - 1.0f) * tanHalf * v.z, v.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const
{
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const
{
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(Vec3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Ray Camera::viewportPointToRay(Vec2 v) const
{
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::DEG2RAD);
    const Vec3 local((v.x * 2.0f - 1.0f) * tanHalf * aspect(), (v.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    Ray ray;
    ray.direction = glm::normalize(transform().rotation() * local);
    // The origin is on the near plane, so distances along the ray count from there and not from
    // the camera.
    ray.origin = viewportToWorldPoint(Vec3(v, nearClipPlane));
    return ray;
}

Ray Camera::screenPointToRay(Vec2 s) const
{
    // The depth of 0 is a filler; only x and y are passed on.
    const Vec3 v = screenToViewportPoint(Vec3(s, 0.0f));
    return viewportPointToRay(Vec2(v));
}

Mat4 Camera::glViewMatrix() const
{
    // Camera space is left-handed with +Z forward; GL's eye space looks down -Z.
    const Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), transform().drawnPosition()) * glm::mat4_cast(transform().drawnRotation());
    // The flip comes after the inverse, so a point 5 in front of the camera ends at z = -5.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::glProjectionMatrix() const
{
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since glm::perspective divides by their difference. Near 0 and far 0
    // become 0.0001 and 0.0011.
    const float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspective(fieldOfView * math::DEG2RAD, aspect(), n, f);
}

namespace MainCamera
{
bool exists() { return static_cast<bool>(Camera::main()); }

Vec3 worldToViewportPoint(Vec3 world)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->worldToViewportPoint(world) : Vec3(0.0f);
}

Vec3 worldToScreenPoint(Vec3 world)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->worldToScreenPoint(world) : Vec3(0.0f);
}

Vec3 viewportToWorldPoint(Vec3 v)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->viewportToWorldPoint(v) : Vec3(0.0f);
}

Vec3 screenToWorldPoint(Vec3 s)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->screenToWorldPoint(s) : Vec3(0.0f);
}

Ray viewportPointToRay(Vec2 v)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->viewportPointToRay(v) : Ray{};
}

Ray screenPointToRay(Vec2 s)
{
    const Ref<Camera> c = Camera::main();
    return c ? c->screenPointToRay(s) : Ray{};
}
} // namespace MainCamera
} // namespace bt
