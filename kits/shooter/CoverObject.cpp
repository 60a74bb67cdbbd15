/*
 * Keeps a shared list of the enabled covers and works out where a point lies relative to a cover's
 * hiding face. Enabling adds a Ref to the list and disabling takes it out. The queries build on
 * the level forward(), from which right() follows, and on the box's world center and half extents;
 * faceCenter() joins these, and the corner and nearest-point queries start from it. No result is
 * cached, so each query follows the object's current transform.
 */
#include "kits/shooter/CoverObject.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(CoverObject)

namespace
{
std::vector<Ref<CoverObject>>& liveCovers()
{
    static std::vector<Ref<CoverObject>> covers;
    return covers;
}
} // namespace

const std::vector<Ref<CoverObject>>& CoverObject::all()
{
    auto& covers = liveCovers();
    // Null entries go before the list is handed out. The caller gets the live list, so enabling or
    // disabling a cover while looping over it can invalidate the loop.
    std::erase_if(covers, [](const Ref<CoverObject>& c) { return !c; });
    return covers;
}

void CoverObject::onEnable() { liveCovers().push_back(Ref<CoverObject>(this)); }

void CoverObject::onDisable()
{
    std::erase_if(liveCovers(), [this](const Ref<CoverObject>& c) { return !c || c.get() == this; });
}

void CoverObject::describe(TypeBuilder<CoverObject>& t)
{
    t.field("center", &CoverObject::center).field("size", &CoverObject::size);
}

void CoverObject::onCreate()
{
    // A set size keeps the set center too; a collider replaces both, so a center given without a
    // size is lost when a collider exists.
    if (size != Vec3(0.0f))
    {
        return;
    }
    if (const BoxCollider* box = getComponent<BoxCollider>())
    {
        center = box->center;
        size = box->size;
        return;
    }
    size = Vec3(1.0f);
}

Vec3 CoverObject::forward() const
{
    Vec3 f = transform().forward();
    f.y = 0.0f;
    Vec3 n = math::normalized(f);
    return n == Vec3(0.0f) ? math::forward() : n;
}

Vec3 CoverObject::right() const
{
    // Left-handed: right is up × forward.
    return glm::cross(math::up(), forward());
}

Vec3 CoverObject::worldCenter() const { return transform().transformPoint(center); }

// The absolute value keeps extents positive under mirrored scale: size 2 at scale -3 gives 3. The
// clamp in closestPointOnFace() needs this.
Vec3 CoverObject::worldHalfExtents() const { return glm::abs(size * transform().lossyScale()) * 0.5f; }

float CoverObject::top() const { return worldCenter().y + worldHalfExtents().y; }

float CoverObject::bottom() const { return worldCenter().y - worldHalfExtents().y; }

float CoverObject::halfWidth() const { return worldHalfExtents().x; }

float CoverObject::halfDepth() const { return worldHalfExtents().z; }

float CoverObject::yaw() const
{
    Vec3 f = forward();
    float deg = std::atan2(f.x, f.z) * math::RAD2DEG;
    // atan2 gives negative angles for headings toward -X: -90 becomes 270.
    return deg < 0.0f ? deg + 360.0f : deg;
}

Vec3 CoverObject::faceCenter() const { return worldCenter() - forward() * halfDepth(); }

Vec3 CoverObject::corner(int side, float height, float offset) const
{
    // Zero counts as right. Half width 2 with offset -0.5 lands 1.5 from the face center.
    float along = (halfWidth() + offset) * (side < 0 ? -1.0f : 1.0f);
    Vec3 p = faceCenter() + right() * along;
    p.y = height;
    return p;
}

Vec3 CoverObject::leftCorner(float height, float offset) const { return corner(LEFT, height, offset); }

Vec3 CoverObject::rightCorner(float height, float offset) const { return corner(RIGHT, height, offset); }

int CoverObject::closestCorner(const Vec3& point) const
{
    Vec3 flat(point.x, 0.0f, point.z);
    float toLeft = math::sqrLength(leftCorner(0.0f) - flat);
    float toRight = math::sqrLength(rightCorner(0.0f) - flat);
    return toLeft < toRight ? LEFT : RIGHT;
}

Vec3 CoverObject::closestPointOnFace(const Vec3& point) const
{
    Vec3 c = faceCenter();
    float w = halfWidth();
    float along = std::clamp(glm::dot(point - c, right()), -w, w);
    Vec3 p = c + right() * along;
    p.y = point.y;
    return p;
}

bool CoverObject::isInFront(const Vec3& point, bool isNewCover) const
{
    return isInFront(point, isNewCover ? IN_FRONT_NEW : IN_FRONT_HELD);
}

bool CoverObject::isInFront(const Vec3& point, float threshold) const
{
    Vec3 toFace = closestPointOnFace(point) - point;
    toFace.y = 0.0f;
    float len = math::length(toFace);
    if (len < 1e-4f)
    {
        return true; // touching the face
    }
    // One unit behind the face and 0.5 past its end, the cosine is about 0.89: enough for held
    // cover, too little for new cover.
    return glm::dot(toFace / len, forward()) >= threshold;
}
} // namespace bt
