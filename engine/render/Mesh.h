// Triangle meshes: the built-in shapes and simple indexed meshes made in code. Positions are in
// the object's local space (left-handed, +Z forward); each triangle's cross(b - a, c - a) points
// out of the surface. The GPU copy is made by the renderer when the mesh is first drawn.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bt
{
// Built-in shapes, sized as level designers expect: a 1 m cube, a sphere 1 m across, a cylinder
// and a capsule 1 m across and 2 m tall (along Y), a plane 10 m x 10 m facing +Y.
enum class MeshKind
{
    Box,
    Sphere,
    Cylinder,
    Capsule,
    Plane,
    Quad, // 1 m x 1 m in the XY plane, facing -Z (toward a camera looking along +Z)
    Custom
};

template <> struct EnumNames<MeshKind>
{
    static constexpr std::pair<const char*, MeshKind> values[] = {
        {"Box", MeshKind::Box},         {"Sphere", MeshKind::Sphere}, {"Cylinder", MeshKind::Cylinder},
        {"Capsule", MeshKind::Capsule}, {"Plane", MeshKind::Plane},   {"Quad", MeshKind::Quad},
        {"Custom", MeshKind::Custom}};
};

class Mesh
{
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // one per position; recalculateNormals() fills them
    std::vector<Vec2> uvs;     // optional
    std::vector<Color> colors; // optional, one per position: multiplies the material colour
    std::vector<uint32_t> indices;

    // Call after changing the arrays: recomputes the bounds and re-uploads on the next draw.
    void markChanged();
    // Flat-ish normals averaged per shared vertex.
    void recalculateNormals();
    Vec3 boundsMin() const { return _boundsMin; }
    Vec3 boundsMax() const { return _boundsMax; }
    uint64_t version() const { return _version; }
    // Whether nearly all of what can be seen of it from above faces up (ground, road, a slab):
    // at least nine tenths of the area of the faces that do not face down. Kept until it changes.
    bool facesUp() const;
    // The same for the mesh drawn with `linear` as the linear part of its pose: the faces' areas
    // and directions as drawn (a unit box stretched into a wide slab faces up).
    bool facesUp(const glm::mat3& linear) const;
    // The mean of its vertex colours over its faces, weighed by their areas (white without
    // colours). Kept until it changes.
    Color meanColor() const;

    // A shared, immutable built-in shape (Custom gives an empty mesh).
    static const std::shared_ptr<const Mesh>& builtin(MeshKind kind);
    // A box of the given size centred on the origin, and a mesh joining several boxes (city blocks).
    static Mesh box(Vec3 size, Vec3 centre = Vec3(0.0f));
    void appendBox(Vec3 size, Vec3 centre);
    // Appends another mesh moved by `transform`, its vertex colours multiplied by `tint` (a mesh
    // without colours counts as white). Normals follow the transform's inverse transpose.
    void append(const Mesh& other, const Mat4& transform, Color tint = Color::white());
    // Gives every face its own vertices so each triangle is lit as one flat facet.
    void makeFlat();
    // Rough ambient occlusion baked into the vertex colours: faces darken toward the bottom of the
    // mesh and where they face down, the way sheltered corners read in a sunlit low-poly scene.
    void bakeGroundOcclusion(float strength = 0.35f);

    // GPU side, owned by the renderer's context.
    struct Gpu
    {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        uint64_t context = 0; // which GL context made them (0: none)
    };
    Gpu& gpu() const { return _gpu; }

private:
    Vec3 _boundsMin{0.0f};
    Vec3 _boundsMax{0.0f};
    uint64_t _version = 1;
    mutable Gpu _gpu;
    mutable uint64_t _facesUpVersion = 0;
    mutable bool _facesUp = false;
    mutable uint64_t _meanColorVersion = 0;
    mutable Color _meanColor;
    // The last uneven pose asked about, and its answer.
    mutable uint64_t _posedVersion = 0;
    mutable glm::mat3 _posedLinear{1.0f};
    mutable bool _posedFacesUp = false;
};
} // namespace bt
