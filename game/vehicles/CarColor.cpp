#include "game/vehicles/CarColor.h"

namespace game
{
BT_REGISTER_COMPONENT(CarColor)

void CarColor::describe(bt::TypeBuilder<CarColor>& t)
{
    t.field("body", &CarColor::body)
        .field("parts", &CarColor::parts)
        .field("colors", &CarColor::colors)
        .method("ChangeColor", &CarColor::ChangeColor);
}

void CarColor::onCreate() { matColor = bt::Material::propertyToId(PAINT_PROPERTY); }

void CarColor::onEnable()
{
    bt::MeshRenderer* bodyRenderer = body.get();
    if (!bodyRenderer)
    {
        return;
    }
    mat = bodyRenderer->materialPtr();
    for (const bt::Ref<bt::MeshRenderer>& part : parts)
    {
        if (bt::MeshRenderer* renderer = part.get())
        {
            renderer->setMaterial(mat);
        }
    }
    ChangeColor();
}

void CarColor::ChangeColor()
{
    // An empty table or a car without a body has nothing to paint with: leave the car as it is.
    if (!mat || colors.empty())
    {
        return;
    }
    const int i = bt::Random::range(0, static_cast<int>(colors.size()));
    mat->setColor(matColor, colors[static_cast<size_t>(i)]);
}
} // namespace game
