// A text widget: DejaVu Sans at a pixel size, a colour with alpha, and an alignment inside the
// widget's rectangle. Lines break at spaces when wrap is on, and at "\n".
#pragma once

#include "engine/render/Draw2D.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace bt
{
class Text : public Graphic
{
    BT_COMPONENT(Text, Graphic)
public:
    static void describe(TypeBuilder<Text>& t);
    Text() { raycastTarget = false; } // labels on buttons let the press through

    std::string text;
    float fontSize = 14.0f;
    Color color = Color::white();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;

    void setText(std::string s) { text = std::move(s); }
    void draw(Vec2 size) override;
    int drawOrder() const override { return 1; }
};
} // namespace bt
