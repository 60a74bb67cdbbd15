// A small health bar drawn on the overlay in its widget's rectangle, showing the health of the
// object set as its target. Health is read from the target's health component by field name, so
// the kit needs no knowledge of the game's health rules.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

#include <optional>
#include <string>

namespace bt
{
class HealthBarWidget : public Component
{
    BT_COMPONENT(HealthBarWidget, Component)
public:
    static void describe(TypeBuilder<HealthBarWidget>& t);

    ObjectRef target;
    std::string healthField = "Health";
    std::string maxHealthField = "MaxHealth";
    Vec2 size{80.0f, 9.0f}; // pixels, used when the object has no RectTransform
    Color background{0.1f, 0.1f, 0.1f, 0.75f};
    Color full{0.25f, 0.85f, 0.3f, 1.0f};
    Color empty{0.9f, 0.2f, 0.15f, 1.0f};

    void setTarget(SceneObject* obj) { target = obj ? obj->ref() : ObjectRef(); }
    // The target's health as a fraction 0..1; none without a target or a readable health.
    std::optional<float> fraction() const;
    // The bar's rectangle in overlay pixels (top-left origin, y down).
    Rect barRect() const;

    void onOverlay() override;
};
} // namespace bt
