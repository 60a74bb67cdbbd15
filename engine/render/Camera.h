// A view into the world. The camera looks along its object's +Z with +Y up (left-handed world).
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right of the camera's
// viewport rectangle, with z the depth in front of the camera (negative behind it, where x and y
// come out mirrored, as a projection does). Screen points are the same in pixels, y up.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace bt
{
struct Ray
{
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear
{
    Color, // clear colour and depth
    Depth, // keep what earlier cameras drew, clear depth only
    None
};

template <>
struct EnumNames<CameraClear>
{
    static constexpr std::pair<const char*, CameraClear> values[] = {
        {"Color", CameraClear::Color}, {"Depth", CameraClear::Depth}, {"None", CameraClear::None}};
};

class Camera : public Component
{
    BT_COMPONENT(Camera, Component)
public:
    static void describe(TypeBuilder<Camera>& t);

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool isMain = true;
    Rect viewport{0, 0, 1, 1}; // fractions of the screen, from the bottom left
    Color clearColor{0.49f, 0.66f, 0.85f, 1.0f};
    CameraClear clear = CameraClear::Color;
    float depth = 0.0f; // cameras draw in increasing depth

    // The main camera: the most recently enabled camera with isMain, enabled, on an active
    // object of the world (the current one when none is named). None when there is no such camera.
    static Ref<Camera> main();
    static Ref<Camera> main(const World& world);
    // Every camera of the world that draws this frame, in drawing order (depth, then enable order).
    static std::vector<Camera*> drawingCameras();
    static std::vector<Camera*> drawingCameras(const World& world);

    Vec3 forward() const;
    // The camera's viewport in screen pixels (bottom-left origin) and its aspect ratio.
    Rect pixelRect() const;
    float aspect() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    // z is the distance in front of the camera.
    Vec3 viewportToWorldPoint(Vec3 viewportPoint) const;
    Vec3 screenToWorldPoint(Vec3 screenPoint) const;
    // Rays start on the near plane and head away from the camera through the point.
    Ray viewportPointToRay(Vec2 viewportPoint) const;
    Ray screenPointToRay(Vec2 screenPoint) const;
    Vec3 screenToViewportPoint(Vec3 screenPoint) const;
    Vec3 viewportToScreenPoint(Vec3 viewportPoint) const;

    // Matrices for the GL renderer (right-handed eye space, -Z forward).
    Mat4 glViewMatrix() const;
    Mat4 glProjectionMatrix() const;

    void onEnable() override;
    void onDisable() override;
};

// Projections through the main camera, safe when there is none: then every point reads
// (0, 0, 0) and rays start at the origin looking along +Z.
namespace MainCamera
{
bool exists();
Vec3 worldToViewportPoint(Vec3 world);
Vec3 worldToScreenPoint(Vec3 world);
Vec3 viewportToWorldPoint(Vec3 viewportPoint);
Vec3 screenToWorldPoint(Vec3 screenPoint);
Ray viewportPointToRay(Vec2 viewportPoint);
Ray screenPointToRay(Vec2 screenPoint);
} // namespace MainCamera
} // namespace bt
