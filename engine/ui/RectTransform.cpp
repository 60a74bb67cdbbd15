/*
 * Turns anchors, offsets and pivot into rectangles and screen maps by walking up the chain of
 * parent widgets. localRect does the layout in the parent's own space; size, toScreen and
 * setScreenPosition build on it, and the other screen queries build on those. No result is cached,
 * so a changed field shows at the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/ScreenScale.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(RectTransform)

void RectTransform::describe(TypeBuilder<RectTransform>& t)
{
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("pivot", &RectTransform::pivot);
    t.field("angle", &RectTransform::angle);
}

void RectTransform::onEnable() { world().system<UiSystem>().addWidget(*this); }

void RectTransform::onDisable()
{
    if (UiSystem* ui = world().findSystem<UiSystem>())
    {
        ui->removeWidget(*this);
    }
}

RectTransform* RectTransform::parentRect() const
{
    const SceneObject* parent = object().parentObject();
    // The search starts at the parent object, so a widget never finds itself.
    return parent ? parent->getComponentInParent<RectTransform>(true) : nullptr;
}

Vec2 RectTransform::parentSize() const
{
    if (const RectTransform* p = parentRect())
    {
        return p->size();
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::localRect(Vec2 ps) const
{
    const Vec2 lo = anchorMin * ps;
    const Vec2 hi = anchorMax * ps;
    const float k = ScreenScale::of(object()); // reference pixels under a ScreenScaler
    const Vec2 sz = (hi - lo) + sizeDelta * k;
    const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition * k;
    // With both anchors and the pivot at 0.5, a 1280x720 parent, sizeDelta 100x100 and scale 1,
    // the pivot is at (640, 360) and the corner at (590, 310).
    const Vec2 corner = pivotAt - pivot * sz;
    return {corner.x, corner.y, sz.x, sz.y};
}

Vec2 RectTransform::size() const { return localRect(parentSize()).size(); }

Affine2D RectTransform::toScreen() const
{
    const RectTransform* parent = parentRect();
    const Affine2D outer = parent ? parent->toScreen() : Affine2D{};
    const Rect r = localRect(parentSize());
    // Applied right to left: turn about the pivot, move to the corner in the parent, then follow
    // the parent's own map.
    return outer * Affine2D::translation(r.min()) * Affine2D::rotation(angle, pivot * r.size());
}

Rect RectTransform::screenRect() const
{
    const Vec2 sz = size();
    // The widget's own turn leaves the pivot in place, so the upright rectangle is measured back
    // from there.
    const Vec2 at = screenPosition() - pivot * sz;
    return {at.x, at.y, sz.x, sz.y};
}

bool RectTransform::contains(Vec2 screenPoint) const
{
    const Vec2 sz = size();
    // The edge tests below include the borders, so a rectangle of no width would still catch
    // points along its line.
    if (sz.x <= 0.0f || sz.y <= 0.0f)
    {
        return false;
    }
    const Vec2 local = toScreen().inverse().apply(screenPoint);
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= sz.x && local.y <= sz.y;
}

Vec2 RectTransform::screenPosition() const { return toScreen().apply(pivot * size()); }

void RectTransform::setScreenPosition(Vec2 screenPoint)
{
    const RectTransform* parent = parentRect();
    const Vec2 inParent = parent ? parent->toScreen().inverse().apply(screenPoint) : screenPoint;
    const Rect r = localRect(parentSize());
    // localRect multiplies anchoredPosition by the scale, so the move is divided by it: at 1.5, 30
    // pixels add 20.
    anchoredPosition += (inParent - (r.min() + pivot * r.size())) / ScreenScale::of(object());
}
} // namespace bt
