/*
 * Turns one object's box, colliders or own triangles into world-space triangles for the bake.
 * Enabling and disabling add the input to and remove it from the world's NavMesh, which calls
 * collectTriangles while baking. The setters replace the data and report the change, so the next
 * automatic bake sees it.
 */
#include "engine/navigation/NavigationInput.h"

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"

namespace bt
{
BT_REGISTER_COMPONENT(NavigationInput)

void NavigationInput::describe(TypeBuilder<NavigationInput>& t)
{
    t.field("area", &NavigationInput::area)
        .field("shape", &NavigationInput::shape)
        .field("center", &NavigationInput::center)
        .field("size", &NavigationInput::size);
}

void NavigationInput::setArea(std::string name)
{
    area = std::move(name);
    changed();
}

void NavigationInput::setBox(Vec3 boxCenter, Vec3 boxSize)
{
    shape = NavInputShape::Box;
    center = boxCenter;
    size = boxSize;
    changed();
}

void NavigationInput::setTriangles(std::vector<Vec3> localVertices, std::vector<int> indices)
{
    shape = NavInputShape::Triangles;
    _vertices = std::move(localVertices);
    _indices = std::move(indices);
    // Drops an incomplete last triangle: 8 indices become 8 / 3 * 3 = 6.
    _indices.resize(_indices.size() / 3 * 3);
    changed();
}

void NavigationInput::collectTriangles(std::vector<float>& vertices, std::vector<int>& triangles) const
{
    const Mat4& toWorld = transform().localToWorld();
    // New indices are shifted past the vertices already in the list: with 24 floats present, the
    // first new vertex is number 8.
    const int base = static_cast<int>(vertices.size() / 3);
    auto put = [&](const Vec3& local)
    {
        const Vec3 w = Vec3(toWorld * Vec4(local, 1.0f));
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    };
    if (shape == NavInputShape::Box)
    {
        const Vec3 h = size * 0.5f;
        for (int i = 0; i < 8; ++i)
        {
            // The bits of i pick the side on x, y and z: corner 5 (binary 101) is +x, -y, +z. The
            // face table relies on this numbering.
            put(center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        }
        // Two triangles per face; winding does not matter to the bake.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& f : faces)
        {
            triangles.insert(triangles.end(),
                             {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        }
        return;
    }
    if (shape == NavInputShape::Colliders)
    {
        std::vector<Vec3> points;
        std::vector<int> indices;
        // Colliders deliver world-space points, so these skip put(); transforming them again would
        // apply the object's transform twice.
        for (const Collider* c : object().getComponents<Collider>())
        {
            if (c->isActiveAndEnabled() && !c->isTrigger())
            {
                c->appendWorldTriangles(points, indices);
            }
        }
        for (const Vec3& p : points)
        {
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        for (int i : indices)
        {
            triangles.push_back(base + i);
        }
        return;
    }
    for (const Vec3& v : _vertices)
    {
        put(v);
    }
    const int count = static_cast<int>(_vertices.size());
    for (size_t i = 0; i + 2 < _indices.size(); i += 3)
    {
        const int a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // A triangle with an index outside the vertex list is left out, and the others are kept.
        if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count)
        {
            triangles.insert(triangles.end(), {base + a, base + b, base + c});
        }
    }
}

void NavigationInput::changed()
{
    // A disabled input is not part of the mesh, so its edits need no bake; enabling it marks the
    // inputs dirty anyway.
    if (isActiveAndEnabled())
    {
        world().system<NavMesh>().inputChanged();
    }
}

void NavigationInput::onEnable() { world().system<NavMesh>().addInput(*this); }

void NavigationInput::onDisable()
{
    if (NavMesh* mesh = world().findSystem<NavMesh>())
    {
        mesh->removeInput(*this);
    }
}
} // namespace bt
