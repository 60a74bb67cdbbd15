// A static triangle mesh collider, from vertices and triangle indices set in code or content, or
// from a list of boxes (level blocks). On a moving rigid body it collides as the convex hull of
// its vertices, since Bullet cannot simulate concave meshes.
#pragma once

#include "engine/physics/Collider.h"

namespace bt
{
// One box of a mesh collider's box list, in the object's local space.
struct MeshBox
{
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    static void describe(RecordBuilder<MeshBox>& b) { b.field("center", &MeshBox::center).field("size", &MeshBox::size); }
};

class MeshCollider : public Collider
{
    BT_COMPONENT(MeshCollider, Collider)
public:
    static void describe(TypeBuilder<MeshCollider>& t);

    std::vector<Vec3> vertices;
    std::vector<int32_t> indices; // three per triangle
    std::vector<MeshBox> boxes;   // added to the triangles above
    // Edits made to the lists in place are noticed through setMesh/addBox/clear.

    void setMesh(std::vector<Vec3> newVertices, std::vector<int32_t> newIndices);
    void addBox(const Vec3& boxCenter, const Vec3& boxSize);
    void clear();
    int triangleCount() const;

    void appendWorldTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool forBody) const override;
    uint64_t shapeKey() const override;
    // Triangles in the collider's local frame (centre subtracted), boxes included.
    void localTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const;

private:
    uint64_t _revision = 0; // bumped by setMesh/addBox/clear
};
} // namespace bt
