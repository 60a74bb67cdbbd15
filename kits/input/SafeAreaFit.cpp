#include "kits/input/SafeAreaFit.h"

#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenScale.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(SafeAreaFit)

void SafeAreaFit::describe(TypeBuilder<SafeAreaFit>&) {}

void SafeAreaFit::fit()
{
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt)
    {
        return;
    }
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const RectTransform* parentWidget = rt->parentRect();
    const Rect parent = parentWidget ? parentWidget->screenRect() : Rect{0.0f, 0.0f, w, h};
    // The safe area in screen pixels, y up, and how far the covered edges reach into the parent
    // (nothing for a parent that keeps inside already).
    const ScreenInsets in = Screen::safeInsets();
    const Vec2 low(std::max(in.left - parent.x, 0.0f), std::max(in.bottom - parent.y, 0.0f));
    const Vec2 high(std::max(parent.xMax() - (w - in.right), 0.0f), std::max(parent.yMax() - (h - in.top), 0.0f));
    // Each anchor moves with the parent's shrunk rectangle: a low anchor by the low inset, a high
    // one back by the high inset, one between by its share of both.
    const float k = std::max(ScreenScale::of(object()), 1e-6f);
    const Vec2 wantMin = (low * (Vec2(1.0f) - rt->anchorMin) - high * rt->anchorMin) / k;
    const Vec2 wantMax = (low * (Vec2(1.0f) - rt->anchorMax) - high * rt->anchorMax) / k;
    const Vec2 moveMin = wantMin - _appliedMin;
    const Vec2 moveMax = wantMax - _appliedMax;
    if (moveMin == Vec2(0.0f) && moveMax == Vec2(0.0f))
    {
        return;
    }
    rt->sizeDelta += moveMax - moveMin;
    rt->anchoredPosition += moveMin + (moveMax - moveMin) * rt->pivot;
    _appliedMin = wantMin;
    _appliedMax = wantMax;
}
} // namespace bt
