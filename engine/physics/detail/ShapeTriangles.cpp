/*
 * Builds triangle lists for boxes and capsules, appending to vertex and index arrays the caller
 * owns so that several shapes can share one mesh. Each append function notes the current array
 * sizes, passes its points through the caller's mapping and adds triangles without regard to their
 * winding. It then has windOutward settle the winding, which works because both shapes are convex
 * and their centre goes through the same mapping.
 */
#include "engine/physics/detail/ShapeTriangles.h"

#include <cmath>
#include <utility>

namespace bt::detail
{
// The inside point must be in the same space as the vertices. Judging the winding after the
// mapping means a mapping that mirrors the shape still ends with outward faces.
void windOutward(const Vec3& inside, const std::vector<Vec3>& vertices, std::vector<int>& indices, size_t first)
{
    for (size_t i = first; i + 2 < indices.size(); i += 3)
    {
        const Vec3& a = vertices[static_cast<size_t>(indices[i])];
        const Vec3& b = vertices[static_cast<size_t>(indices[i + 1])];
        const Vec3& c = vertices[static_cast<size_t>(indices[i + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        // A negative dot product means the normal points back towards the inside point, and
        // swapping two corners reverses it. A zero-area triangle gives 0 and is left alone.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f)
        {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }
}

void appendBox(const Vec3& centre, const Vec3& half, const std::function<Vec3(const Vec3&)>& toOut,
               std::vector<Vec3>& vertices, std::vector<int>& indices)
{
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i)
    {
        // Corner 5 is binary 101, so its signs are (+1, -1, +1).
        const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        vertices.push_back(toOut(centre + sign * half));
    }
    // Faces as corner quads (bit 0 = +x, bit 1 = +y, bit 2 = +z).
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const size_t first = indices.size();
    for (const auto& f : faces)
    {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    }
    windOutward(toOut(centre), vertices, indices, first);
}

void appendCapsule(float radius, float halfSegment, int axis, const std::function<Vec3(const Vec3&)>& toOut,
                   std::vector<Vec3>& vertices, std::vector<int>& indices)
{
    constexpr int SLICES = 12;
    constexpr int RINGS = 8; // even: the equator ring is split between the two caps
    const int base = static_cast<int>(vertices.size());
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    // Rings from the bottom pole to the top pole; the equator appears twice (bottom and top cap).
    int ringCount = 0;
    for (int r = 0; r <= RINGS; ++r)
    {
        // With a segment there are 10 rings, and the band between the two equators forms the
        // straight side. Without one there are 9, as a second equator would only add a band of no
        // height.
        const int copies = (r == RINGS / 2 && halfSegment > 0.0f) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy)
        {
            const float phi = math::PI * (static_cast<float>(r) / RINGS - 0.5f);
            const float offset = (r < RINGS / 2 || (r == RINGS / 2 && copy == 0 && copies == 2)) ? -halfSegment
                                                                                                    : halfSegment;
            for (int s = 0; s < SLICES; ++s)
            {
                const float theta = 2.0f * math::PI * static_cast<float>(s) / SLICES;
                Vec3 p(0.0f);
                p[axis] = radius * std::sin(phi) + offset;
                p[a1] = radius * std::cos(phi) * std::cos(theta);
                p[a2] = radius * std::cos(phi) * std::sin(theta);
                vertices.push_back(toOut(p));
            }
            ++ringCount;
        }
    }
    const size_t first = indices.size();
    for (int r = 0; r + 1 < ringCount; ++r)
    {
        for (int s = 0; s < SLICES; ++s)
        {
            const int i0 = base + r * SLICES + s;
            // The modulo closes the ring: slice 11 joins slice 0 of its own ring, not the first
            // vertex of the next.
            const int i1 = base + r * SLICES + (s + 1) % SLICES;
            const int i2 = i0 + SLICES;
            const int i3 = i1 + SLICES;
            indices.insert(indices.end(), {i0, i1, i3, i0, i3, i2});
        }
    }
    // Pole rings are points; their degenerate triangles are harmless to consumers.
    windOutward(toOut(Vec3(0.0f)), vertices, indices, first);
}
} // namespace bt::detail
