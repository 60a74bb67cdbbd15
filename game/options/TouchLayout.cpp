#include "game/options/TouchLayout.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenScale.h"
#include "kits/input/InputKit.h"
#include "kits/input/OnScreenControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace game
{
namespace
{
// The on-screen controls below an object, inactive ones included, in drawing order.
std::vector<bt::RectTransform*> controlsUnder(const bt::SceneObject& root)
{
    std::vector<bt::RectTransform*> out;
    for (bt::OnScreenControl* c : root.getComponentsInChildren<bt::OnScreenControl>(true))
    {
        if (bt::RectTransform* rt = c->getComponent<bt::RectTransform>())
        {
            out.push_back(rt);
        }
    }
    return out;
}
} // namespace

BT_REGISTER_COMPONENT(TouchLayout)

void TouchLayout::describe(bt::TypeBuilder<TouchLayout>& t)
{
    t.field("editing", &TouchLayout::editing)
        .method("OnBtnEdit", &TouchLayout::OnBtnEdit)
        .method("OnBtnDone", &TouchLayout::OnBtnDone)
        .method("OnBtnReset", &TouchLayout::OnBtnReset);
}

void TouchLayout::onCreate()
{
    for (bt::RectTransform* rt : controlsUnder(object()))
    {
        _defaults[rt->object().name()] = Place{rt->anchoredPosition, rt->sizeDelta};
        restore(*rt);
    }
    setEditing(editing);
}

void TouchLayout::restore(bt::RectTransform& rt)
{
    const std::string key = KEY_PREFIX + rt.object().name();
    if (!bt::SavedSettings::hasKey(key))
    {
        return;
    }
    const std::string stored = bt::SavedSettings::getString(key);
    float x = 0, y = 0, w = 0, h = 0;
    char rest = 0;
    const bool read = std::sscanf(stored.c_str(), "%f %f %f %f %c", &x, &y, &w, &h, &rest) == 4;
    const bool sane = read && std::isfinite(x) && std::isfinite(y) && std::abs(x) < 10000.0f &&
                      std::abs(y) < 10000.0f && w >= MIN_SIZE && w <= MAX_SIZE && h >= MIN_SIZE && h <= MAX_SIZE;
    if (!sane)
    {
        bt::Log::error("Saved option " + key + " = \"" + stored + "\" is no place for a control; using the default");
        return;
    }
    rt.anchoredPosition = bt::Vec2(x, y);
    rt.sizeDelta = bt::Vec2(w, h);
}

void TouchLayout::save(const bt::RectTransform& rt) const
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", rt.anchoredPosition.x, rt.anchoredPosition.y,
                  rt.sizeDelta.x, rt.sizeDelta.y);
    bt::SavedSettings::setString(KEY_PREFIX + rt.object().name(), text);
}

void TouchLayout::OnBtnReset()
{
    for (bt::RectTransform* rt : controlsUnder(object()))
    {
        const auto it = _defaults.find(rt->object().name());
        if (it != _defaults.end())
        {
            rt->anchoredPosition = it->second.position;
            rt->sizeDelta = it->second.size;
        }
        bt::SavedSettings::deleteKey(KEY_PREFIX + rt->object().name());
    }
}

void TouchLayout::setEditing(bool on)
{
    editing = on;
    _grabs.clear();
    bt::InputKit::blockGameInput(this, on); // no shots while a button is being moved
}

void TouchLayout::onDisable() { bt::InputKit::blockGameInput(this, false); }

bt::RectTransform* TouchLayout::controlAt(bt::Vec2 p) const
{
    const std::vector<bt::RectTransform*> all = controlsUnder(object());
    for (auto it = all.rbegin(); it != all.rend(); ++it) // the topmost first
    {
        // The stick's zone and the look pad are not placed by hand.
        const bool placed = (*it)->anchorMin == (*it)->anchorMax;
        if (placed && (*it)->object().activeInHierarchy() && (*it)->contains(p))
        {
            return *it;
        }
    }
    return nullptr;
}

void TouchLayout::onUpdate()
{
    if (!editing)
    {
        return;
    }
    for (const bt::Touch& t : bt::Input::touches())
    {
        if (t.phase == bt::TouchPhase::Began)
        {
            if (bt::RectTransform* rt = controlAt(t.position))
            {
                const bt::Rect r = rt->screenRect();
                const float reach = glm::length(t.position - r.center()) / (0.5f * std::min(r.width, r.height));
                _grabs[t.fingerId] = Grab{bt::Ref<bt::RectTransform>(rt), reach > 0.5f, t.position,
                                          Place{rt->anchoredPosition, rt->sizeDelta}};
            }
            continue;
        }
        const auto it = _grabs.find(t.fingerId);
        bt::RectTransform* rt = it != _grabs.end() ? it->second.control.get() : nullptr;
        if (!rt)
        {
            continue;
        }
        const Grab& g = it->second;
        const bt::Vec2 moved = (t.position - g.start) / bt::ScreenScale::of(rt->object());
        if (g.resize)
        {
            // Away from the centre grows the control, toward it shrinks it; round buttons stay round.
            const bt::Vec2 fromCentre = g.start - rt->screenRect().center();
            const float length = glm::length(fromCentre);
            const bt::Vec2 outward = length > 1e-3f ? fromCentre / length : bt::Vec2(1.0f, 0.0f);
            const float grow = 2.0f * glm::dot(moved, outward);
            const float scale = std::clamp((g.from.size.x + grow) / g.from.size.x, MIN_SIZE / g.from.size.x,
                                           MAX_SIZE / std::max(g.from.size.x, g.from.size.y));
            rt->sizeDelta = g.from.size * scale;
        }
        else
        {
            rt->anchoredPosition = g.from.position + moved;
        }
        if (!t.isDown())
        {
            save(*rt);
            _grabs.erase(it);
        }
    }
}
} // namespace game
