// A wall, crate or barrier that characters hide behind. The cover is an upright box; its forward
// points away from the hiding side, toward the threat, and its face is the side a character leans
// against. Queries are in world space and ignore any pitch or roll of the object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace bt
{
class CoverObject : public Component
{
    BT_COMPONENT(CoverObject, Component)

public:
    static void describe(TypeBuilder<CoverObject>& t);

    // Designer settings: the box in local space. A zero size takes the object's box collider at
    // creation, or a unit box when there is none.
    Vec3 center{0.0f};
    Vec3 size{0.0f};

    // Every enabled cover of the running world, for characters looking for a wall to lean on.
    static const std::vector<Ref<CoverObject>>& all();

    // Thresholds of the in-front test: a character looking for new cover needs the stricter one.
    static constexpr float IN_FRONT_NEW = 0.95f;
    static constexpr float IN_FRONT_HELD = 0.85f;
    // Corner sides as the kit reports them.
    static constexpr int LEFT = -1;
    static constexpr int RIGHT = 1;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 left() const { return -right(); }
    // World heights of the box's top and bottom.
    float top() const;
    float bottom() const;
    float height() const { return top() - bottom(); }
    // Heading of forward in degrees, [0, 360), 0 along +Z, 90 along +X.
    float yaw() const;
    // Half the box's width along right(), and half its depth along forward(), in world units.
    float halfWidth() const;
    float halfDepth() const;

    // Ends of the face at world height `height`, moved outward along the face by `offset`
    // (a negative offset moves inward).
    Vec3 leftCorner(float height, float offset = 0.0f) const;
    Vec3 rightCorner(float height, float offset = 0.0f) const;
    Vec3 corner(int side, float height, float offset = 0.0f) const;
    // LEFT or RIGHT: the corner nearer to the point (horizontally); a tie goes right.
    int closestCorner(const Vec3& point) const;
    // The point of the face nearest to `point`, at the point's height.
    Vec3 closestPointOnFace(const Vec3& point) const;
    // Whether `point` stands in front of the face: the direction from it to the face's nearest
    // point lines up with forward() at least as well as the threshold (cosine of the angle).
    bool isInFront(const Vec3& point, bool isNewCover) const;
    bool isInFront(const Vec3& point, float threshold) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    Vec3 worldCenter() const;
    Vec3 worldHalfExtents() const;
    Vec3 faceCenter() const;
};
} // namespace bt
