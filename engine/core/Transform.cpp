/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand.
 * Local setters end in markDirty(), which stamps the change, queues a watched move with the World
 * and flags the subtree; localToWorld() later rebuilds flagged matrices, parents first.
 * World-space setters convert into the parent's frame and then use the local ones. Watch counts
 * are kept along the parent chain, so a moving parent knows whether something below it is watched.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace bt
{
namespace
{
// One counter for all transforms, so of two changes the later one has the larger stamp.
uint64_t g_stamp = 0;

// Scaling the rotation's columns equals multiplying by a scale matrix on the right: points are
// scaled, then turned, then moved. With scale (2,1,1), no turn and p (5,0,0), the point (1,0,0)
// lands on (7,0,0).
Mat4 compose(const Vec3& p, const Quat& r, const Vec3& s)
{
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}
} // namespace

void Transform::markDirty()
{
    // Descendants read their stamps through their parents, so only this stamp moves. A dirty
    // transform's descendants are dirty already (a clean child forces its parent clean first).
    _changeStamp = ++g_stamp;
    // Comes before the dirty check because a transform nobody has read since its last move is
    // still dirty, yet its new move must be reported.
    if (_watchTree > 0 && !_moveQueued)
    {
        _moveQueued = true;
        _owner.world().queueMoved(_owner);
    }
    if (_dirty)
    {
        return;
    }
    _dirty = true;
    for (Transform* c : _children)
    {
        // Children get neither a stamp nor a queue entry of their own; this transform's stamp and
        // entry stand for the whole subtree.
        c->markDirtyQuietly();
    }
}

void Transform::markDirtyQuietly()
{
    if (_dirty)
    {
        return;
    }
    _dirty = true;
    for (Transform* c : _children)
    {
        c->markDirtyQuietly();
    }
}

void Transform::setLocalPosition(const Vec3& p)
{
    _localPosition = p;
    _drawMove = Vec3(0.0f); // moved by code: no longer on its way from the simulated pose
    markDirty();
}

void Transform::setLocalRotation(const Quat& q)
{
    // Normalizing here stops rounding errors from building up when rotate() multiplies onto the
    // stored value again and again.
    _localRotation = glm::normalize(q);
    _drawTurn = Quat(1, 0, 0, 0);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s)
{
    _localScale = s;
    markDirty();
}

Vec3 Transform::localEulerAngles() const { return math::toEuler(_localRotation); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(math::fromEuler(d)); }

const Mat4& Transform::localToWorld() const
{
    if (_dirty)
    {
        const Mat4 local = compose(_localPosition, _localRotation, _localScale);
        // The recursion cleans the ancestors too, keeping the rule that a clean transform has no
        // dirty parent.
        _world = _parent ? _parent->localToWorld() * local : local;
        _dirty = false;
    }
    return _world;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

// Multiplies the chain of local rotations instead of reading the matrix, whose columns also carry
// scale.
Quat Transform::rotation() const
{
    Quat q = _localRotation;
    for (const Transform* p = _parent; p; p = p->_parent)
    {
        q = p->_localRotation * q;
    }
    return glm::normalize(q);
}

// A plain product per axis, exact only while rotations do not mix unequal scales. A child turned
// 90 degrees about z under a parent scaled (2,1,1) reports x as 2, though its x axis lies along
// the parent's unscaled y.
Vec3 Transform::lossyScale() const
{
    Vec3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent)
    {
        s *= p->_localScale;
    }
    return s;
}

void Transform::setPosition(const Vec3& p)
{
    setLocalPosition(_parent ? Vec3(_parent->worldToLocal() * Vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const Quat& q)
{
    // World rotation is parent times local, so the parent's inverse goes on the left.
    setLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q)
{
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::eulerAngles() const { return math::toEuler(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(math::fromEuler(d)); }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::setForward(const Vec3& direction) { setRotation(math::lookRotation(direction)); }

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
// Turns only, so length is kept; transformVector() also applies scale, and its w of 0 leaves out
// the translation.
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(localToWorld() * Vec4(v, 0.0f)); }

void Transform::translate(const Vec3& delta, Space space)
{
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space)
{
    const Quat q = math::fromEuler(eulerDegrees);
    if (space == Space::Self)
    {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        setLocalRotation(_localRotation * q);
    }
    else
    {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space)
{
    const Quat q = math::angleAxis(degrees, axis);
    if (space == Space::Self)
    {
        setLocalRotation(_localRotation * q);
    }
    else
    {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees)
{
    const Quat q = math::angleAxis(degrees, axis);
    // The offset from the point is turned and added back: position (3,0,0) turned 180 degrees
    // about y around (2,0,0) ends at (1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp)
{
    const Vec3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (math::sqrLength(dir) > 1e-12f)
    {
        setRotation(math::lookRotation(dir, worldUp));
    }
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->_parent)
    {
        t = t->_parent;
    }
    return *t;
}

void Transform::watchMoves()
{
    ++_watchSelf;
    addWatchesUp(1);
}

void Transform::unwatchMoves()
{
    // A surplus call is ignored; otherwise the unsigned counts here and in the parents would wrap.
    if (_watchSelf > 0)
    {
        --_watchSelf;
        addWatchesUp(-1);
    }
}

void Transform::addWatchesUp(int64_t delta)
{
    for (Transform* t = this; t; t = t->_parent)
    {
        t->_watchTree = static_cast<uint32_t>(static_cast<int64_t>(t->_watchTree) + delta);
    }
}

void Transform::detachFromParent()
{
    if (_parent)
    {
        if (_watchTree > 0)
        {
            // The old ancestors lose the watches of the whole subtree, not just this transform's
            // own. This must happen while _parent is still set.
            _parent->addWatchesUp(-static_cast<int64_t>(_watchTree));
        }
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        _parent = nullptr;
    }
}

// Matches one path step per level and backtracks over equal names: for "body/arm", a first "body"
// without an "arm" does not end the search, and the next "body" is tried.
Transform* Transform::find(std::string_view path) const
{
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : _children)
    {
        if (c->object().name() == head)
        {
            if (slash == std::string_view::npos)
            {
                return c;
            }
            if (Transform* deeper = c->find(path.substr(slash + 1)))
            {
                return deeper;
            }
        }
    }
    return nullptr;
}

// Depth first: a match anywhere under the first child wins over the second child itself.
Transform* Transform::findDeep(std::string_view name) const
{
    for (Transform* c : _children)
    {
        if (c->object().name() == name)
        {
            return c;
        }
        if (Transform* deeper = c->findDeep(name))
        {
            return deeper;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself here.
bool Transform::isChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->_parent)
    {
        if (t == &ancestor)
        {
            return true;
        }
    }
    return false;
}

size_t Transform::siblingIndex() const
{
    if (!_parent)
    {
        return 0;
    }
    const auto& s = _parent->_children;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(size_t index)
{
    if (!_parent)
    {
        return;
    }
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index applies to the list after removal: in A, B, C, moving A to 1 gives B, A, C. Larger
    // indexes are cut to the end.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

uint64_t Transform::globalChangeStamp() { return g_stamp; }

// Parent moves do not touch a child's own stamp, so the largest one up the chain counts: own 5
// under a parent with 9 gives 9.
uint64_t Transform::worldChangeStamp() const
{
    uint64_t stamp = _changeStamp;
    for (const Transform* p = _parent; p; p = p->_parent)
    {
        stamp = std::max(stamp, p->_changeStamp);
    }
    return stamp;
}
} // namespace bt
