// A widget picture: a texture tinted by a colour, or a plain colour rectangle without a texture.
// A plain one may have rounded corners, an outline and an icon: the look of the menus' buttons.
// On a button it shows the button's state: dimmed while it cannot be pressed, darker (with a full
// outline) while it is held down and for a moment after a press, so a tap is seen.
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
    // Corner radius and outline width as shares of the shorter side (0.5 rounds it to a pill), so
    // the look holds at every size. A transparent outline colour draws none.
    float cornerRadius = 0.0f;
    Color outlineColor{1.0f, 1.0f, 1.0f, 0.0f};
    float outlineWidth = 0.04f;
    // Drawn over the face: at the left, square, iconSize of the height; or centred.
    Asset<Texture> icon;
    Color iconColor = Color::white();
    float iconSize = 0.55f;
    bool iconCentred = false;
    // The face's colour is multiplied by this while its button shows pressed.
    Color pressedTint{0.68f, 0.68f, 0.68f, 1.0f};

    void setTexture(std::shared_ptr<Texture> t) { texture.data = std::move(t); }
    void draw(Vec2 size) override;

private:
    void drawFace(Vec2 size, Color face, bool pressed) const;
    void drawIcon(Vec2 size, Color tint) const;
};
} // namespace bt
