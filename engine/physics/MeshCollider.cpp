/*
 * Turns vertex and index lists plus boxes into Bullet shapes and world-space triangles. Both
 * outputs start from localTriangles, which drops bad triangles and subtracts the centre, so they
 * agree on what the mesh contains. The editing methods raise a revision counter that feeds
 * shapeKey, which is how an edit shows up as a changed shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Hash.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace bt
{
BT_REGISTER_COMPONENT(MeshCollider)

namespace
{
// The triangle mesh must live as long as the shape that points into it.
struct MeshHolder
{
    std::unique_ptr<btTriangleMesh> mesh;
};

struct OwnedMeshShape : MeshHolder, btBvhTriangleMeshShape
{
    // The order of the bases matters: MeshHolder is initialised first, so mesh.get() is valid when
    // Bullet builds its tree from it, and it is destroyed last, after the shape that points into
    // it.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true)
    {
    }
};
} // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>& t)
{
    t.field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices)
        .field("boxes", &MeshCollider::boxes);
}

void MeshCollider::setMesh(std::vector<Vec3> newVertices, std::vector<int32_t> newIndices)
{
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    // An edit can leave the sizes and addresses in shapeKey as they were, so the counter is what
    // makes the key differ.
    ++_revision;
    markShapeChanged();
}

void MeshCollider::addBox(const Vec3& boxCenter, const Vec3& boxSize)
{
    boxes.push_back(MeshBox{boxCenter, boxSize});
    ++_revision;
    markShapeChanged();
}

void MeshCollider::clear()
{
    vertices.clear();
    indices.clear();
    boxes.clear();
    ++_revision;
    markShapeChanged();
}

// Counts whole index triples without checking their range, and 12 triangles per box: 7 indices and
// one box give 2 + 12 = 14.
int MeshCollider::triangleCount() const { return static_cast<int>(indices.size() / 3 + boxes.size() * 12); }

void MeshCollider::localTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const
{
    // The output may already hold vertices, so indices are shifted past them: with 8 present,
    // index 2 becomes 10.
    const int base = static_cast<int>(outVertices.size());
    for (const Vec3& v : vertices)
    {
        outVertices.push_back(v - center);
    }
    const int count = static_cast<int>(vertices.size());
    // The bound i + 2 ignores an incomplete last triple, so 7 indices yield the triangles at 0 and
    // 3.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // Triangles naming a vertex that does not exist are left out rather than read past the end.
        if (indices[i] < 0 || indices[i] >= count || indices[i + 1] < 0 || indices[i + 1] >= count ||
            indices[i + 2] < 0 || indices[i + 2] >= count)
        {
            continue;
        }
        outIndices.insert(outIndices.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    }
    for (const MeshBox& b : boxes)
    {
        detail::appendBox(b.center - center, b.size * 0.5f, [](const Vec3& p) { return p; }, outVertices, outIndices);
    }
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale, bool forBody) const
{
    std::vector<Vec3> verts;
    std::vector<int> tris;
    localTriangles(verts, tris);
    if (tris.empty())
    {
        return std::make_unique<btEmptyShape>();
    }
    if (forBody)
    {
        auto hull = std::make_unique<btConvexHullShape>();
        for (int i : tris)
        {
            // Points are taken through the indices, so a vertex that no kept triangle uses does
            // not widen the hull. Passing false puts off the bounds update, which recalcLocalAabb
            // then does once.
            hull->addPoint(detail::toBt(verts[static_cast<size_t>(i)] * scale), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
    {
        mesh->addTriangle(detail::toBt(verts[static_cast<size_t>(tris[i])] * scale),
                          detail::toBt(verts[static_cast<size_t>(tris[i + 1])] * scale),
                          detail::toBt(verts[static_cast<size_t>(tris[i + 2])] * scale), false);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

uint64_t MeshCollider::shapeKey() const
{
    // Checked every step, so it looks at sizes and storage only: code that edits the lists in
    // place calls setMesh (or the list is replaced, as content does).
    uint64_t h = detail::mixHash(_revision, vertices.size());
    h = detail::mixHash(h, indices.size());
    h = detail::mixHash(h, boxes.size());
    h = detail::mixHash(h, reinterpret_cast<uintptr_t>(vertices.data()));
    h = detail::mixHash(h, reinterpret_cast<uintptr_t>(indices.data()));
    return detail::mixHash(h, reinterpret_cast<uintptr_t>(boxes.data()));
}

void MeshCollider::appendWorldTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const
{
    std::vector<Vec3> verts;
    std::vector<int> tris;
    localTriangles(verts, tris);
    const Transform& t = transform();
    const int base = static_cast<int>(outVertices.size());
    for (const Vec3& v : verts)
    {
        // localTriangles subtracted the centre, so it is added back before the object's transform
        // is applied.
        outVertices.push_back(t.transformPoint(v + center));
    }
    for (int i : tris)
    {
        outIndices.push_back(base + i);
    }
}
} // namespace bt
