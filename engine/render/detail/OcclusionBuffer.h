// A small depth picture of the solid boxes in front of a camera (buildings), drawn on the CPU, so
// whatever lies wholly behind them on screen is not sent to the GPU at all. In a street of a city
// most of the blocks beyond the next corner are hidden; a software rasteriser shades every vertex
// of a draw before its depth test throws the pixels away, so skipping them is the cheap part.
//
// It only ever errs toward drawing: a box covers the picture's cells that lie wholly inside its
// outline, at the depth of its farthest corner, and a thing is hidden only when every cell its
// bounds could touch holds a nearer box.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bt::detail
{
class OcclusionBuffer
{
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 180;
    struct Point // on the picture, in cells
    {
        double x, y;
    };

    // Starts a picture for a camera's view and projection; `nearPlane` is the camera's near clip
    // distance. Clears what the last camera drew.
    void begin(const Mat4& view, const Mat4& projection, float nearPlane);
    // Draws a solid box: `model` places the unit cube (-0.5..0.5 on each axis) in the world.
    void addBox(const Mat4& model);
    // Whether the world box (min, max) is wholly behind the boxes drawn so far.
    bool hidden(const Vec3& mn, const Vec3& mx) const;
    // Whether any box was drawn since begin().
    bool empty() const { return _boxes == 0; }

private:
    struct Projected
    {
        float x, y;  // in cells
        float depth; // metres in front of the camera
    };
    Projected project(const Vec3& view) const;

    Mat4 _view{1.0f};
    Mat4 _projection{1.0f};
    float _near = 0.1f;
    int _boxes = 0;
    std::vector<float> _depth; // per cell: the farthest depth of the nearest box covering it wholly
    std::vector<Point> _points, _outline; // a box's outline on screen, kept to save allocations
};
} // namespace bt::detail
