// An on-screen game button ("Fire", "Jump", "InOutCar", ...): held while a finger that came down on
// it stays down, wherever the finger slides meanwhile.
#pragma once

#include "engine/render/Texture.h"
#include "kits/input/OnScreenControl.h"

#include <string>

namespace bt
{
class OnScreenButton : public OnScreenControl
{
    BT_COMPONENT(OnScreenButton, OnScreenControl)
public:
    static void describe(TypeBuilder<OnScreenButton>& t);

    std::string buttonName = "Fire";
    Asset<Texture> texture;
    Color color{1.0f, 1.0f, 1.0f, 0.5f};
    Color pressedColor{1.0f, 1.0f, 1.0f, 0.85f};
    Asset<Texture> icon; // drawn over the face, centred
    Color iconColor{1.0f, 1.0f, 1.0f, 0.9f};
    float iconSize = 0.55f; // share of the button's smaller side

    bool pressed() const { return claimed(); }

    void feed(InputKitFeed& out) const override;
    void draw(Vec2 size) override;
};
} // namespace bt
