/*
 * Builds triangle meshes in code, edits them and answers cached questions about them. The shape
 * builders push vertices and indices through shared helpers without minding the winding; build()
 * then orients the triangles by their normals and computes the bounds, and builtin() hands out one
 * immutable mesh per kind. Editing methods finish by raising `_version`, and facesUp() and
 * meanColor() compare it with the number stored beside their last answer to know whether that
 * still holds. Code that writes the public arrays directly must call markChanged() afterwards, or
 * the bounds and cached answers stay those of the old data.
 */
#include "engine/render/Mesh.h"

#include "engine/render/detail/GpuRelease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace bt
{
namespace
{
constexpr int ROUND_SEGMENTS = 24;
constexpr int SPHERE_RINGS = 16;

// Turns every triangle so that cross(b - a, c - a) agrees with its vertices' normals.
void orientTriangles(Mesh& m)
{
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        const Vec3& a = m.positions[m.indices[i]];
        const Vec3& b = m.positions[m.indices[i + 1]];
        const Vec3& c = m.positions[m.indices[i + 2]];
        const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        // The summed normals give the general facing of the triangle, which also works on curved
        // bodies where the three differ. A triangle with two corners on a sphere's top pole has a
        // zero cross product and is left alone. The first triangle of makePlane() gives (0, -100,
        // 0) against a normal pointing up, so it is turned.
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f)
        {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
}

uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv)
{
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// The corners must go round the edge in order, since the two triangles share the diagonal from
// corner 0 to corner 2. Either direction will do, provided the caller orients the triangles
// afterwards. Four new vertices are added per call, so neighbouring quads share none and the edge
// between them stays sharp.
void addQuad(Mesh& m, const std::array<Vec3, 4>& corners, Vec3 normal)
{
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint32_t first = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t v = addVertex(m, corners[i], normal, uv[i]);
        first = i == 0 ? v : first;
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
    {
        // Offsets count from this quad's own first vertex: the second face of a new box starts at
        // 4 and gets 4, 5, 6, 4, 6, 7.
        m.indices.push_back(first + k);
    }
}

// Rings of a sphere of radius r from the top pole down; the upper half is lifted by `lift`,
// the lower half lowered by it (a capsule), with the equator doubled so both halves have one.
void addRoundBody(Mesh& m, float r, float lift)
{
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    int rows = 0;
    for (int ring = 0; ring <= SPHERE_RINGS; ++ring)
    {
        // The equator is ring 8 of 16. A sphere gets 17 rows of vertices, a capsule 18: its
        // equator is written once at +lift and once at -lift, and the ordinary stitching between
        // those two rows becomes the straight wall.
        const bool equator = lift > 0.0f && ring == SPHERE_RINGS / 2;
        for (int copy = 0; copy < (equator ? 2 : 1); ++copy)
        {
            const float theta = math::PI * static_cast<float>(ring) / SPHERE_RINGS;
            const float y = std::cos(theta);
            const float ringRadius = std::sin(theta);
            const float offset = (ring < SPHERE_RINGS / 2 || (equator && copy == 0)) ? lift : -lift;
            // The last vertex of a row lies where the first does but has u = 1 instead of 0.
            // Without it the closing strip would run the texture backwards from 23/24 to 0.
            for (int s = 0; s <= ROUND_SEGMENTS; ++s)
            {
                const float phi = 2.0f * math::PI * static_cast<float>(s) / ROUND_SEGMENTS;
                const Vec3 n(ringRadius * std::sin(phi), y, ringRadius * std::cos(phi));
                addVertex(m, n * r + Vec3(0, offset, 0), n,
                          {static_cast<float>(s) / ROUND_SEGMENTS, static_cast<float>(ring) / SPHERE_RINGS});
            }
            ++rows;
        }
    }
    const uint32_t stride = ROUND_SEGMENTS + 1;
    for (int row = 0; row + 1 < rows; ++row)
    {
        for (uint32_t s = 0; s < static_cast<uint32_t>(ROUND_SEGMENTS); ++s)
        {
            // `b` lies straight below `a` in the next row. With base 0, row 1 and segment 2 give a
            // = 27 and b = 52.
            const uint32_t a = base + static_cast<uint32_t>(row) * stride + s;
            const uint32_t b = a + stride;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1})
            {
                m.indices.push_back(k);
            }
        }
    }
}

Mesh makeSphere()
{
    Mesh m;
    addRoundBody(m, 0.5f, 0.0f);
    return m;
}

Mesh makeCapsule()
{
    Mesh m;
    addRoundBody(m, 0.5f, 0.5f);
    return m;
}

Mesh makeCylinder()
{
    // The wall and the caps keep separate vertices along the rims, because the wall needs
    // horizontal normals and the caps vertical ones. That makes 50 wall vertices and 26 for each
    // cap.
    Mesh m;
    const float r = 0.5f;
    for (int s = 0; s <= ROUND_SEGMENTS; ++s)
    {
        const float phi = 2.0f * math::PI * static_cast<float>(s) / ROUND_SEGMENTS;
        const Vec3 n(std::sin(phi), 0, std::cos(phi));
        const float u = static_cast<float>(s) / ROUND_SEGMENTS;
        addVertex(m, n * r + Vec3(0, 1, 0), n, {u, 0});
        addVertex(m, n * r - Vec3(0, 1, 0), n, {u, 1});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(ROUND_SEGMENTS); ++s)
    {
        // Top and bottom vertices alternate, so segment 3 joins 6 and 8 on the top rim with 7 and
        // 9 on the bottom one.
        const uint32_t a = s * 2;
        for (uint32_t k : {a, a + 1, a + 2, a + 2, a + 1, a + 3})
        {
            m.indices.push_back(k);
        }
    }
    for (float side : {1.0f, -1.0f})
    {
        const Vec3 n(0, side, 0);
        // The half height is 1, so `n` serves as both the normal and the position of the centre.
        // The first cap's centre is vertex 50 and its fan begins 50, 51, 52. Both fans are listed
        // the same way round; orientTriangles() turns the lower one to face down.
        const uint32_t centre = addVertex(m, n, n, {0.5f, 0.5f});
        for (int s = 0; s <= ROUND_SEGMENTS; ++s)
        {
            const float phi = 2.0f * math::PI * static_cast<float>(s) / ROUND_SEGMENTS;
            addVertex(m, Vec3(std::sin(phi) * r, side, std::cos(phi) * r), n,
                      {0.5f + std::sin(phi) * 0.5f, 0.5f + std::cos(phi) * 0.5f});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(ROUND_SEGMENTS); ++s)
        {
            for (uint32_t k : {centre, centre + 1 + s, centre + 2 + s})
            {
                m.indices.push_back(k);
            }
        }
    }
    return m;
}

Mesh makePlane()
{
    Mesh m;
    addQuad(m, {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)}, {0, 1, 0});
    return m;
}

Mesh makeQuad()
{
    Mesh m;
    addQuad(m, {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)}, {0, 0, -1});
    return m;
}

std::shared_ptr<const Mesh> build(MeshKind kind)
{
    Mesh m;
    switch (kind)
    {
    case MeshKind::Box:
        m = Mesh::box(Vec3(1.0f));
        break;
    case MeshKind::Sphere:
        m = makeSphere();
        break;
    case MeshKind::Cylinder:
        m = makeCylinder();
        break;
    case MeshKind::Capsule:
        m = makeCapsule();
        break;
    case MeshKind::Plane:
        m = makePlane();
        break;
    case MeshKind::Quad:
        m = makeQuad();
        break;
    case MeshKind::Custom:
        break;
    }
    orientTriangles(m);
    // The bounds must be set before the mesh becomes const. Mesh declares its own copy operations
    // and so has no move: the std::move below ends in the copy constructor, which takes the bounds
    // along.
    m.markChanged();
    return std::make_shared<const Mesh>(std::move(m));
}
} // namespace

// Neither copy operation copies `_gpu`, so copying a mesh does not leave two of them releasing the
// same buffers.
Mesh::~Mesh() { detail::releaseMesh(_gpu); }

// A copy is a new mesh: it gets its own GPU buffers when drawn.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices),
      _boundsMin(o._boundsMin), _boundsMax(o._boundsMax), _version(o._version + 1)
{
}

Mesh& Mesh::operator=(const Mesh& o)
{
    if (this != &o)
    {
        positions = o.positions;
        normals = o.normals;
        uvs = o.uvs;
        colors = o.colors;
        indices = o.indices;
        _boundsMin = o._boundsMin;
        _boundsMax = o._boundsMax;
        // Counts on from this mesh's own version instead of taking the other's, which might equal
        // a number already stored with a cached answer and make that stale answer look current.
        ++_version;
    }
    return *this;
}

void Mesh::markChanged()
{
    ++_version;
    if (positions.empty())
    {
        _boundsMin = _boundsMax = Vec3(0.0f);
        return;
    }
    // Starting from the extremes lets the first position replace both bounds. It has to be
    // lowest(), since min() is the smallest positive normal float and would hold the maximum of an
    // all-negative mesh near zero. An empty mesh returns above, or these inverted values would
    // remain.
    _boundsMin = Vec3(std::numeric_limits<float>::max());
    _boundsMax = Vec3(std::numeric_limits<float>::lowest());
    for (const Vec3& p : positions)
    {
        _boundsMin = glm::min(_boundsMin, p);
        _boundsMax = glm::max(_boundsMax, p);
    }
}

namespace
{
// Whether nine tenths of the area that can be seen from above faces up, with the mesh drawn with
// `linear` as the linear part of its pose (areas and normals as drawn).
bool upwardArea(const Mesh& m, const glm::mat3& linear)
{
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling; it
    // needs an invertible `linear`.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    float up = 0.0f, seen = 0.0f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (std::max({a, b, c}) >= m.positions.size())
        {
            continue;
        }
        const Vec3 pa = linear * m.positions[a];
        const float area = 0.5f * glm::length(glm::cross(linear * m.positions[b] - pa, linear * m.positions[c] - pa));
        Vec3 n(0.0f);
        for (const uint32_t k : {a, b, c})
        {
            n += k < m.normals.size() ? m.normals[k] : Vec3(0.0f);
        }
        n = normalMatrix * n;
        // A triangle whose normals are missing or cancel out gets 0, so it counts as seen but not
        // as facing up. The limit of 0.9 below allows a tilt of about 26 degrees.
        const float y = glm::length(n) > 0.0f ? glm::normalize(n).y : 0.0f;
        if (y < -0.9f)
        {
            continue; // faces down: never seen from above
        }
        seen += area;
        up += y > 0.9f ? area : 0.0f;
    }
    // A unit box has 1 of top and 4 of sides, and 1 is less than 0.9 * 5, so the answer is no.
    // Drawn 10 x 0.2 x 10 it has 100 of top and 8 of sides, and 100 passes 97.2. The first test
    // makes a mesh without faces answer no.
    return up > 0.0f && up >= 0.9f * seen;
}

// A pose that only turns and scales evenly keeps the proportions of the faces' areas.
bool even(const glm::mat3& linear)
{
    const float xx = glm::dot(linear[0], linear[0]), yy = glm::dot(linear[1], linear[1]);
    const float zz = glm::dot(linear[2], linear[2]);
    // The dot products are squared lengths, so the tolerance scales with their largest: an even
    // scale of 2 gives 4 on each axis and a tolerance of 0.0004. The columns must match in length
    // and be perpendicular to one another.
    const float tolerance = 1e-4f * std::max({xx, yy, zz});
    return std::fabs(xx - yy) <= tolerance && std::fabs(xx - zz) <= tolerance &&
           std::fabs(glm::dot(linear[0], linear[1])) <= tolerance &&
           std::fabs(glm::dot(linear[0], linear[2])) <= tolerance &&
           std::fabs(glm::dot(linear[1], linear[2])) <= tolerance;
}
} // namespace

bool Mesh::facesUp() const
{
    // `_version` starts at 1 and the stored version at 0, so the first call computes. The method
    // is const but writes the cache, so calls on one mesh must not overlap across threads.
    if (_facesUpVersion != _version)
    {
        _facesUp = upwardArea(*this, glm::mat3(1.0f));
        _facesUpVersion = _version;
    }
    return _facesUp;
}

Color Mesh::meanColor() const
{
    if (_meanColorVersion == _version)
    {
        return _meanColor;
    }
    glm::vec4 sum(0.0f);
    float total = 0.0f;
    // Unless there is exactly one colour per position the loop does not run, and the total of 0
    // leads to white below.
    for (size_t i = 0; i + 2 < indices.size() && colors.size() == positions.size(); i += 3)
    {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (std::max({a, b, c}) >= positions.size())
        {
            continue;
        }
        const float area = 0.5f * glm::length(glm::cross(positions[b] - positions[a], positions[c] - positions[a]));
        for (const uint32_t k : {a, b, c})
        {
            // Each corner carries a third of its triangle's area. A red triangle of area 1 and a
            // blue one of area 3 average to (0.25, 0, 0.75).
            sum += glm::vec4(colors[k].r, colors[k].g, colors[k].b, colors[k].a) * (area / 3.0f);
        }
        total += area;
    }
    _meanColor = total > 0.0f ? Color{sum.x / total, sum.y / total, sum.z / total, sum.w / total} : Color::white();
    _meanColorVersion = _version;
    return _meanColor;
}

bool Mesh::facesUp(const glm::mat3& linear) const
{
    if (even(linear))
    {
        // Turned and evenly scaled, a normal turns like any other direction: the mesh's up must
        // stay up.
        const Vec3 up = linear[1];
        // The limit of 0.99 allows a tilt of about 8 degrees. Areas keep their proportions here,
        // so the answer for the unposed mesh can be reused for every such pose.
        return up.y > 0.99f * glm::length(up) && facesUp();
    }
    // Stretched unevenly (a unit box drawn as a slab of ground): the faces' areas as drawn decide.
    if (_posedVersion != _version || _posedLinear != linear)
    {
        _posedFacesUp = upwardArea(*this, linear);
        _posedLinear = linear;
        _posedVersion = _version;
    }
    return _posedFacesUp;
}

void Mesh::recalculateNormals()
{
    normals.assign(positions.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // The cross product is left unnormalized on purpose: its length is twice the triangle's
        // area, so large faces pull a shared normal harder than small ones. Indices must be in
        // range, and the winding decides which way the normals point.
        const Vec3 n = glm::cross(positions[indices[i + 1]] - positions[indices[i]],
                                  positions[indices[i + 2]] - positions[indices[i]]);
        for (int k = 0; k < 3; ++k)
        {
            normals[indices[i + k]] += n;
        }
    }
    for (Vec3& n : normals)
    {
        n = math::normalized(n);
    }
    markChanged();
}

const std::shared_ptr<const Mesh>& Mesh::builtin(MeshKind kind)
{
    // Built once, on the first call, for all kinds together; the returned reference stays valid
    // until program exit. The size and loop must match the number of MeshKind values, as `kind`
    // indexes the array unchecked.
    static const std::array<std::shared_ptr<const Mesh>, 7> meshes = []
    {
        std::array<std::shared_ptr<const Mesh>, 7> all;
        for (int k = 0; k < 7; ++k)
        {
            all[static_cast<size_t>(k)] = build(static_cast<MeshKind>(k));
        }
        return all;
    }();
    return meshes[static_cast<size_t>(kind)];
}

Mesh Mesh::box(Vec3 size, Vec3 centre)
{
    Mesh m;
    m.appendBox(size, centre);
    orientTriangles(m);
    m.markChanged();
    return m;
}

void Mesh::appendBox(Vec3 size, Vec3 centre)
{
    const Vec3 h = size * 0.5f;
    // Only triangles from here on are oriented below, so those already in the mesh keep their
    // winding.
    const size_t firstIndex = indices.size();
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {1.0f, -1.0f})
        {
            Vec3 n(0.0f);
            n[axis] = side;
            // Taking the next two axes in cyclic order makes the first triangle's cross product
            // point along +axis for a positive size. The +1 side is therefore right already, and
            // the -1 side gets swapped below.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            std::array<Vec3, 4> corners;
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i)
            {
                Vec3 p(0.0f);
                p[axis] = side * h[axis];
                p[u] = su[i] * h[u];
                p[v] = sv[i] * h[v];
                corners[static_cast<size_t>(i)] = centre + p;
            }
            addQuad(*this, corners, n);
        }
    }
    if (!colors.empty())
    {
        // addQuad() adds no colours, so a coloured mesh is padded with white to keep one per
        // position. An uncoloured mesh stays without.
        colors.resize(positions.size(), Color::white());
    }
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3)
    {
        const Vec3& a = positions[indices[i]];
        if (glm::dot(glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a), normals[indices[i]]) < 0)
        {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }
    markChanged();
}

void Mesh::append(const Mesh& other, const Mat4& transform, Color tint)
{
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform reverses the winding while the normals still point outward. Swapping
    // two corners of each triangle restores the agreement between them.
    const bool flip = glm::determinant(glm::mat3(transform)) < 0.0f;
    const bool anyColours = !colors.empty() || !other.colors.empty() || tint != Color::white();
    if (anyColours)
    {
        // Vertices already present get white first, so the colours pushed below line up with their
        // positions.
        colors.resize(positions.size(), Color::white());
    }
    if (!uvs.empty() || !other.uvs.empty())
    {
        uvs.resize(positions.size(), Vec2(0.0f));
    }
    for (size_t i = 0; i < other.positions.size(); ++i)
    {
        positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
        normals.push_back(
            math::normalized(normalMatrix * (i < other.normals.size() ? other.normals[i] : Vec3(0, 1, 0))));
        if (!uvs.empty())
        {
            uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
        }
        if (anyColours)
        {
            const Color c = i < other.colors.size() ? other.colors[i] : Color::white();
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3)
    {
        const uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        indices.push_back(base + a);
        indices.push_back(base + (flip ? c : b));
        indices.push_back(base + (flip ? b : c));
    }
    markChanged();
}

void Mesh::makeFlat()
{
    // The result is built apart because every triangle still reads the old arrays. Normals come
    // from the winding alone, vertices used by no triangle are dropped, and a box grows from 24
    // vertices to 36.
    Mesh flat;
    const bool hasUv = !uvs.empty();
    const bool hasColour = !colors.empty();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vec3& a = positions[indices[i]];
        const Vec3& b = positions[indices[i + 1]];
        const Vec3& c = positions[indices[i + 2]];
        const Vec3 n = math::normalized(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t v = indices[i + static_cast<size_t>(k)];
            flat.positions.push_back(positions[v]);
            flat.normals.push_back(n);
            if (hasUv)
            {
                flat.uvs.push_back(v < uvs.size() ? uvs[v] : Vec2(0.0f));
            }
            if (hasColour)
            {
                flat.colors.push_back(v < colors.size() ? colors[v] : Color::white());
            }
            flat.indices.push_back(static_cast<uint32_t>(flat.positions.size() - 1));
        }
    }
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    uvs = std::move(flat.uvs);
    colors = std::move(flat.colors);
    indices = std::move(flat.indices);
    markChanged();
}

void Mesh::bakeGroundOcclusion(float strength)
{
    if (positions.empty())
    {
        return;
    }
    colors.resize(positions.size(), Color::white());
    // Reads the stored bounds, so they must be up to date. The floor of 0.001 avoids dividing by
    // zero on a flat mesh.
    const float height = std::max(_boundsMax.y - _boundsMin.y, 0.001f);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // The darkening fades out over the lowest 3 units at most, so a tall building is not
        // shaded all the way up.
        const float up = std::clamp((positions[i].y - _boundsMin.y) / std::min(height, 3.0f), 0.0f, 1.0f);
        const float down = i < normals.size() ? std::max(-normals[i].y, 0.0f) : 0.0f;
        // With strength 0.35, an upward face at the bottom keeps 0.65 of its colour and a downward
        // one there 0.475. Repeated calls multiply, darkening further.
        const float k = 1.0f - strength * (1.0f - up) * (1.0f - up) - strength * 0.5f * down;
        colors[i].r *= k;
        colors[i].g *= k;
        colors[i].b *= k;
    }
    // Positions have not moved, so the version is raised without computing the bounds again.
    ++_version;
}
} // namespace bt
