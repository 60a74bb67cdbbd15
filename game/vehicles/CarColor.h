// Paints a car in a colour drawn from its own colour table each time it is enabled. The body and
// the painted parts share one material instance, so one colour change paints them all, and other
// cars of the same model keep their colour.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace game
{
class CarColor : public bt::Component
{
    BT_COMPONENT(CarColor, bt::Component)
public:
    static constexpr const char* PAINT_PROPERTY = "_MaskColor";

    std::shared_ptr<bt::Material> mat;         // the car's paint, the body's own instance
    bt::Ref<bt::MeshRenderer> body;             // the car body
    std::vector<bt::Ref<bt::MeshRenderer>> parts; // further renderers wearing the same paint
    std::vector<bt::Color> colors;              // the colour table; at least one colour
    int matColor = 0;                           // identifier of the paint property

    static void describe(bt::TypeBuilder<CarColor>& t);

    // A new colour of the table, drawn uniformly. Without a table or a paint nothing changes.
    void ChangeColor();

    void onCreate() override;
    void onEnable() override;
};
} // namespace game
