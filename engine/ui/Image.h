// A widget picture: a texture tinted by a colour, or a plain colour rectangle without a texture.
// On a button that is not interactable it shows dimmed.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace bt
{
class Image : public Graphic
{
    BT_COMPONENT(Image, Graphic)
public:
    static void describe(TypeBuilder<Image>& t);

    Asset<Texture> texture;
    Color color = Color::white();
    // Share of the picture shown, from the left (health bars); 1 = all.
    float fillAmount = 1.0f;

    void setTexture(std::shared_ptr<Texture> t) { texture.data = std::move(t); }
    void draw(Vec2 size) override;
};
} // namespace bt
