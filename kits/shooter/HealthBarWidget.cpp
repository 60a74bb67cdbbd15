/*
 * Draws a two-layer health bar on each overlay pass. fraction() looks the health up by field name,
 * barRect() places the bar, and onOverlay() combines them, drawing nothing when no fraction can be
 * read.
 */
#include "kits/shooter/HealthBarWidget.h"

#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(HealthBarWidget)

void HealthBarWidget::describe(TypeBuilder<HealthBarWidget>& t)
{
    t.field("target", &HealthBarWidget::target)
        .field("healthField", &HealthBarWidget::healthField)
        .field("maxHealthField", &HealthBarWidget::maxHealthField)
        .field("size", &HealthBarWidget::size)
        .field("background", &HealthBarWidget::background)
        .field("full", &HealthBarWidget::full)
        .field("empty", &HealthBarWidget::empty);
}

namespace
{
std::optional<float> numberField(const Component& c, const FieldInfo* f)
{
    if (!f)
    {
        return std::nullopt;
    }
    const Value v = f->write(static_cast<const void*>(&c));
    return v.isNumber() ? std::optional<float>(static_cast<float>(v.asNumber())) : std::nullopt;
}
} // namespace

std::optional<float> HealthBarWidget::fraction() const
{
    const SceneObject* t = target.get();
    if (!t)
    {
        return std::nullopt;
    }
    // Both numbers have to sit on the same component; the first one that has both wins.
    for (const auto& c : t->components())
    {
        const auto health = numberField(*c, c->type().findField(healthField));
        const auto maxHealth = numberField(*c, c->type().findField(maxHealthField));
        if (health && maxHealth)
        {
            // A maximum of zero or less shows an empty bar and avoids the division.
            return *maxHealth > 0.0f ? std::clamp(*health / *maxHealth, 0.0f, 1.0f) : 0.0f;
        }
    }
    return std::nullopt;
}

Rect HealthBarWidget::barRect() const
{
    Rect r; // bottom-left origin until turned over below
    if (const RectTransform* rt = getComponent<RectTransform>())
    {
        r = rt->screenRect();
    }
    else
    {
        r = Rect{0, 0, size.x, size.y};
    }
    // Turns y over: on a screen 600 high, a bar at y 20 with height 9 starts at 571.
    return Rect{r.x, static_cast<float>(Screen::height()) - r.y - r.height, r.width, r.height};
}

void HealthBarWidget::onOverlay()
{
    const auto f = fraction();
    if (!f)
    {
        return;
    }
    const Rect r = barRect();
    Overlay::rect(r, background);
    // The border is one pixel but shrinks on thin bars, so some fill height remains: height 3
    // gives 0.6. At size 80 by 9 and half health the fill is 39 wide.
    const float inset = std::min(1.0f, r.height * 0.2f);
    const Rect fill{r.x + inset, r.y + inset, (r.width - 2.0f * inset) * *f, r.height - 2.0f * inset};
    if (fill.width > 0.0f)
    {
        Overlay::rect(fill, math::lerp(empty, full, *f));
    }
}
} // namespace bt
