// Immediate 2D drawing on top of the 3D scene: filled and textured rectangles and text (DejaVu Sans
// through stb_truetype). Coordinates are pixels from the top left of the screen, y down. Calls are
// batched and drawn in call order; without an open display they do nothing, but text measuring
// still works (layout does not need a window).
#pragma once

#include "engine/core/Reflect.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"

#include <string_view>

namespace bt
{
class Texture;

enum class TextAlign
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlign>
{
    static constexpr std::pair<const char*, TextAlign> values[] = {
        {"UpperLeft", TextAlign::UpperLeft},       {"UpperCenter", TextAlign::UpperCenter},
        {"UpperRight", TextAlign::UpperRight},     {"MiddleLeft", TextAlign::MiddleLeft},
        {"MiddleCenter", TextAlign::MiddleCenter}, {"Center", TextAlign::MiddleCenter},
        {"MiddleRight", TextAlign::MiddleRight},   {"LowerLeft", TextAlign::LowerLeft},
        {"LowerCenter", TextAlign::LowerCenter},   {"LowerRight", TextAlign::LowerRight}};
};

struct TextStyle
{
    float fontSize = 14.0f; // pixels from the lowest descender to the highest ascender
    Color color = Color::white();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true; // break lines at spaces to fit the rectangle's width
};

namespace Draw2D
{
// True while an open display accepts 2D drawing this frame.
bool active();

void rect(const Rect& r, Color c);
// uv: the part of the texture to show, (0, 0) = top left, (1, 1) = bottom right.
void texturedRect(const Rect& r, const Texture& texture, Color tint = Color::white(), const Rect& uv = {0, 0, 1, 1});
void text(const Rect& r, std::string_view utf8, const TextStyle& style);

// Size of a text in pixels (width of the widest line, height of all lines); wrapWidth <= 0
// means no wrapping.
Vec2 measureText(std::string_view utf8, float fontSize, float wrapWidth = 0.0f);
float lineHeight(float fontSize);

// A map applied to every later draw (rotated widgets); identity by default.
void setTransform(const Affine2D& t);
const Affine2D& transform();
void resetTransform();
} // namespace Draw2D
} // namespace bt
