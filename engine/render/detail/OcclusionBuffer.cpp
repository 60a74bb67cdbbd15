#include "engine/render/detail/OcclusionBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace bt::detail
{
namespace
{
constexpr float FAR_AWAY = std::numeric_limits<float>::infinity();

using Point = OcclusionBuffer::Point;

double cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of a few points, counter-clockwise (Andrew's monotone chain).
void hull(std::vector<Point>& points, std::vector<Point>& out)
{
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    out.assign(points.size() * 2, {});
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && cross(out[k - 2], out[k - 1], points[i]) <= 0)
        {
            --k;
        }
        out[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && cross(out[k - 2], out[k - 1], points[i]) <= 0)
        {
            --k;
        }
        out[k++] = points[i];
    }
    out.resize(k > 1 ? k - 1 : k);
}

// Where the horizontal line at `y` crosses a convex outline: false when it misses it.
bool span(const std::vector<Point>& poly, double y, double& left, double& right)
{
    left = std::numeric_limits<double>::infinity();
    right = -left;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        if ((y < a.y && y < b.y) || (y > a.y && y > b.y))
        {
            continue;
        }
        if (a.y == b.y)
        {
            left = std::min({left, a.x, b.x});
            right = std::max({right, a.x, b.x});
            continue;
        }
        const double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return left <= right;
}

const std::array<Vec3, 8> UNIT_CORNERS = {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(-0.5f, 0.5f, -0.5f),
                                          Vec3(0.5f, 0.5f, -0.5f),   Vec3(-0.5f, -0.5f, 0.5f), Vec3(0.5f, -0.5f, 0.5f),
                                          Vec3(-0.5f, 0.5f, 0.5f),   Vec3(0.5f, 0.5f, 0.5f)};
// The box's edges as pairs of corners (corner i's bits are its x, y and z sides).
const std::array<std::pair<int, int>, 12> EDGES = {{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
} // namespace

void OcclusionBuffer::begin(const Mat4& view, const Mat4& projection, float nearPlane)
{
    _view = view;
    _projection = projection;
    _near = std::max(nearPlane, 1e-4f);
    _boxes = 0;
    _depth.assign(static_cast<size_t>(WIDTH * HEIGHT), FAR_AWAY);
}

OcclusionBuffer::Projected OcclusionBuffer::project(const Vec3& v) const
{
    const Vec4 clip = _projection * Vec4(v, 1.0f);
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {(clip.x / w * 0.5f + 0.5f) * WIDTH, (clip.y / w * 0.5f + 0.5f) * HEIGHT, -v.z};
}

void OcclusionBuffer::addBox(const Mat4& model)
{
    const Mat4 toView = _view * model;
    // From inside a box its walls face away and are not drawn: it hides nothing then.
    const Vec4 eye = glm::inverse(toView) * Vec4(0, 0, 0, 1);
    if (std::fabs(eye.x) <= 0.5f && std::fabs(eye.y) <= 0.5f && std::fabs(eye.z) <= 0.5f)
    {
        return;
    }
    std::array<Vec3, 8> v;
    float farthest = 0.0f;
    for (size_t i = 0; i < 8; ++i)
    {
        v[i] = Vec3(toView * Vec4(UNIT_CORNERS[i], 1.0f));
        farthest = std::max(farthest, -v[i].z);
    }
    if (farthest < _near)
    {
        return; // wholly behind the camera
    }
    // The part of the box in front of the near plane is convex, so its outline on screen is the
    // hull of its corners there and of the points where its edges cross the plane.
    std::vector<Point>& points = _points;
    points.clear();
    for (const Vec3& c : v)
    {
        if (-c.z >= _near)
        {
            const Projected p = project(c);
            points.push_back({p.x, p.y});
        }
    }
    for (const auto& [i, j] : EDGES)
    {
        const float di = -v[i].z, dj = -v[j].z;
        if ((di < _near) != (dj < _near))
        {
            const float t = (_near - di) / (dj - di);
            const Projected p = project(v[i] + (v[j] - v[i]) * t);
            points.push_back({p.x, p.y});
        }
    }
    if (points.size() < 3)
    {
        return;
    }
    std::vector<Point>& poly = _outline;
    hull(points, poly);
    if (poly.size() < 3)
    {
        return;
    }
    double top = poly[0].y, bottom = poly[0].y;
    for (const Point& p : poly)
    {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Rows that lie wholly inside the outline's height; in each, the cells wholly inside it. The
    // outline is convex, so within a row its left edge is farthest in at the row's top or bottom.
    const int firstRow = std::max(0, static_cast<int>(std::ceil(top)));
    const int endRow = std::min(HEIGHT, static_cast<int>(std::floor(bottom)));
    double l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    bool in0 = firstRow < endRow && span(poly, firstRow, l0, r0);
    for (int row = firstRow; row < endRow; ++row)
    {
        const bool in1 = span(poly, row + 1, l1, r1);
        if (in0 && in1)
        {
            const int first = std::max(0, static_cast<int>(std::ceil(std::max(l0, l1))));
            const int end = std::min(WIDTH, static_cast<int>(std::floor(std::min(r0, r1))));
            float* cells = _depth.data() + static_cast<size_t>(row) * WIDTH;
            for (int c = first; c < end; ++c)
            {
                cells[c] = std::min(cells[c], farthest);
            }
        }
        in0 = in1;
        l0 = l1;
        r0 = r1;
    }
    ++_boxes;
}

bool OcclusionBuffer::hidden(const Vec3& mn, const Vec3& mx) const
{
    if (_boxes == 0)
    {
        return false;
    }
    float nearest = FAR_AWAY;
    float left = FAR_AWAY, right = -FAR_AWAY, low = FAR_AWAY, high = -FAR_AWAY;
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 world((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const Vec3 v(_view * Vec4(world, 1.0f));
        if (-v.z < _near)
        {
            return false; // reaches the camera's near plane
        }
        const Projected p = project(v);
        nearest = std::min(nearest, p.depth);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // Every cell the box's outline could touch.
    const int c0 = std::max(0, static_cast<int>(std::floor(left)));
    const int c1 = std::min(WIDTH, static_cast<int>(std::ceil(right)));
    const int r0 = std::max(0, static_cast<int>(std::floor(low)));
    const int r1 = std::min(HEIGHT, static_cast<int>(std::ceil(high)));
    if (c0 >= c1 || r0 >= r1)
    {
        return false; // off the picture: left to the frustum test
    }
    for (int row = r0; row < r1; ++row)
    {
        const float* cells = _depth.data() + static_cast<size_t>(row) * WIDTH;
        for (int c = c0; c < c1; ++c)
        {
            if (cells[c] >= nearest)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace bt::detail
