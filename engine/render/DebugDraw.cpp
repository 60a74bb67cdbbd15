/*
 * Collects debug lines and labels during a frame and draws them as 2D shapes as seen by the main
 * camera. The DebugDraw functions append to lists held by a system of the current world; overlay
 * projects and draws them, and endFrame empties them, so a shape must be submitted again each
 * frame to stay visible. One global flag gates both submitting and drawing, but not the pending
 * counts.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <string>
#include <vector>

namespace bt
{
namespace
{
bool g_enabled = false;

struct Line
{
    Vec3 from;
    Vec3 to;
    Color color;
};

struct Label
{
    Vec3 at;
    std::string text;
    Color color;
};

constexpr int SPHERE_SEGMENTS = 16;
constexpr float LINE_WIDTH = 2.0f;
constexpr float LABEL_SIZE = 15.0f;

// Keeps this frame's shapes and draws them after the widgets.
class DebugDrawSystem : public System
{
public:
    explicit DebugDrawSystem(World&) {}

    std::vector<Line> lines;
    std::vector<Label> labels;

    int order() const override { return 1200; } // over the widgets and their overlay
    void overlay(World&) override;
    void endFrame(World&) override
    {
        // Runs whether or not overlay drew anything, so the lists do not pile up while there is no
        // main camera.
        lines.clear();
        labels.clear();
    }

private:
    void drawLine(const Camera& cam, const Line& l) const;
};

// Null while drawing is off or no world exists, which turns the submitting functions into no-ops.
DebugDrawSystem* drawSystem()
{
    return g_enabled && World::exists() ? &World::current().system<DebugDrawSystem>() : nullptr;
}

// Overlay pixels (top left, y down) of a screen point (bottom left, y up).
Vec2 toOverlay(const Vec3& screen) { return {screen.x, static_cast<float>(Screen::height()) - screen.y}; }

void DebugDrawSystem::drawLine(const Camera& cam, const Line& l) const
{
    // Clip the part behind the near plane: projecting it would fold it back across the screen.
    const float nearZ = cam.nearClipPlane + 0.01f;
    Vec3 a = l.from;
    Vec3 b = l.to;
    const float za = cam.worldToViewportPoint(a).z;
    const float zb = cam.worldToViewportPoint(b).z;
    if (za < nearZ && zb < nearZ)
    {
        return;
    }
    if (za < nearZ)
    {
        // Depth changes linearly along the line, so the cut is a plain ratio: from depth -1 to 3
        // with nearZ at 1, it moves halfway. The divisor cannot be zero, as the other end is at
        // nearZ or beyond.
        a = a + (b - a) * ((nearZ - za) / (zb - za));
    }
    else if (zb < nearZ)
    {
        b = b + (a - b) * ((nearZ - zb) / (za - zb));
    }
    const Vec2 p = toOverlay(cam.worldToScreenPoint(a));
    const Vec2 q = toOverlay(cam.worldToScreenPoint(b));
    const float length = glm::length(q - p);
    // A line seen end on projects to a single point and has no direction to divide out below.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return;
    }
    const Vec2 u = (q - p) / length;
    // Maps the local x axis onto the line with p as origin, so an upright rectangle centred on y =
    // 0 becomes the slanted line.
    Draw2D::setTransform(Affine2D{u.x, u.y, -u.y, u.x, p.x, p.y});
    Draw2D::rect({0.0f, -LINE_WIDTH * 0.5f, length, LINE_WIDTH}, l.color);
}

void DebugDrawSystem::overlay(World&)
{
    const Ref<Camera> cam = Camera::main();
    if (!g_enabled || !cam || !Draw2D::active())
    {
        return;
    }
    for (const Line& l : lines)
    {
        drawLine(*cam, l);
    }
    // drawLine leaves its transform set; without this reset the labels would be placed along the
    // last line.
    Draw2D::resetTransform();
    TextStyle style;
    style.fontSize = LABEL_SIZE;
    style.alignment = TextAlign::LowerCenter;
    style.wrap = false;
    for (const Label& l : labels)
    {
        const Vec3 s = cam->worldToScreenPoint(l.at);
        if (s.z <= cam->nearClipPlane)
        {
            continue;
        }
        const Vec2 p = toOverlay(s);
        style.color = l.color;
        // The box's bottom edge is centred on the point, so the text sits above it: a point at
        // (400, 300) gets a box from (250, 260) to (550, 300).
        Draw2D::text({p.x - 150.0f, p.y - 40.0f, 300.0f, 40.0f}, l.text, style);
    }
}
} // namespace

namespace DebugDraw
{
bool enabled() { return g_enabled; }
void setEnabled(bool on) { g_enabled = on; }

void line(const Vec3& from, const Vec3& to, Color color)
{
    if (DebugDrawSystem* s = drawSystem())
    {
        s->lines.push_back({from, to, color});
    }
}

void sphere(const Vec3& centre, float radius, Color color)
{
    DebugDrawSystem* s = drawSystem();
    if (!s)
    {
        return;
    }
    // Three circles, in the xz, xy and yz planes, making 48 lines per sphere.
    const Vec3 axes[3][2] = {{{1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}};
    for (const auto& axis : axes)
    {
        Vec3 last = centre + axis[0] * radius;
        for (int i = 1; i <= SPHERE_SEGMENTS; ++i)
        {
            const float a = static_cast<float>(i) * 2.0f * math::PI / SPHERE_SEGMENTS;
            const Vec3 next = centre + (axis[0] * std::cos(a) + axis[1] * std::sin(a)) * radius;
            s->lines.push_back({last, next, color});
            last = next;
        }
    }
}

void label(const Vec3& at, std::string_view text, Color color)
{
    if (DebugDrawSystem* s = drawSystem())
    {
        // Copies the text, as the caller's view need not last until overlay runs.
        s->labels.push_back({at, std::string(text), color});
    }
}

int pendingLines()
{
    // Ignores the enabled flag, so lines queued before drawing was switched off still count until
    // endFrame.
    DebugDrawSystem* s = World::exists() ? World::current().findSystem<DebugDrawSystem>() : nullptr;
    return s ? static_cast<int>(s->lines.size()) : 0;
}

int pendingLabels()
{
    DebugDrawSystem* s = World::exists() ? World::current().findSystem<DebugDrawSystem>() : nullptr;
    return s ? static_cast<int>(s->labels.size()) : 0;
}
} // namespace DebugDraw
} // namespace bt
