// Marks a level object's geometry as input of the navigation bake, with its area: a box (by
// default the unit box a box renderer or box collider of the object covers), the object's
// colliders, or triangles set in code.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <vector>

namespace bt
{
enum class NavInputShape
{
    Box,       // `size` around `center`, in the object's local space (its scale applies)
    Colliders, // the enabled, solid colliders on the object itself
    Triangles  // local-space triangles given to setTriangles
};

template <> struct EnumNames<NavInputShape>
{
    static constexpr std::pair<const char*, NavInputShape> values[] = {
        {"Box", NavInputShape::Box}, {"Colliders", NavInputShape::Colliders}, {"Triangles", NavInputShape::Triangles}};
};

class NavigationInput : public Component
{
    BT_COMPONENT(NavigationInput, Component)
public:
    std::string area = "Walkable"; // "NotWalkable" geometry blocks without being walked on
    NavInputShape shape = NavInputShape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    static void describe(TypeBuilder<NavigationInput>& t);

    // Changes made after a bake are picked up by the next automatic bake.
    void setArea(std::string name);
    void setBox(Vec3 boxCenter, Vec3 boxSize);
    // Local-space triangles (three indices each); switches the shape to Triangles. Either winding.
    void setTriangles(std::vector<Vec3> localVertices, std::vector<int> indices);
    const std::vector<Vec3>& localVertices() const { return _vertices; }
    const std::vector<int>& localIndices() const { return _indices; }

    // Appends this input's world-space triangles (x, y, z per vertex; three indices per triangle).
    void collectTriangles(std::vector<float>& vertices, std::vector<int>& triangles) const;

    void onEnable() override;
    void onDisable() override;

private:
    void changed();

    std::vector<Vec3> _vertices;
    std::vector<int> _indices;
};
} // namespace bt
