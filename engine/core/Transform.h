// Position, rotation and scale of a scene object, relative to its parent, and the tree of objects.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace bt
{
class SceneObject;

enum class Space
{
    Self,
    World
};

class Transform
{
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return _owner; }

    // Local pose, relative to the parent.
    const Vec3& localPosition() const { return _localPosition; }
    const Quat& localRotation() const { return _localRotation; }
    const Vec3& localScale() const { return _localScale; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Turns the object so that its +Z points along the direction (keeping world up).
    void setForward(const Vec3& direction);

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;

    // Points and directions between local and world space.
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;        // rotation only
    Vec3 inverseTransformDirection(const Vec3& d) const; // rotation only
    Vec3 transformVector(const Vec3& v) const;           // rotation and scale

    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler degrees about the object's own axes or the world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return _parent; }
    Transform& root();
    // Keeps the world pose by default; with worldPositionStays false the local pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return _children.size(); }
    Transform& child(size_t i) const { return *_children[i]; }
    const std::vector<Transform*>& children() const { return _children; }
    // A descendant by name, or by a path of names separated by '/'; inactive ones too.
    Transform* find(std::string_view path) const;
    // The first descendant with this name at any depth (depth first, in child order; inactive too).
    Transform* findDeep(std::string_view name) const;
    bool isChildOf(const Transform& ancestor) const; // true for itself too
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);

    // ---- the drawn pose
    // What is drawn, and what cameras follow. An object the fixed-step simulation moves is drawn
    // between its last two simulated poses (and its children with it), so motion is smooth at any
    // frame rate; everything else is drawn where it is. Game logic, queries and the state hash
    // read the simulated pose above, never this one.
    Mat4 drawnLocalToWorld() const;
    Vec3 drawnPosition() const;
    Quat drawnRotation() const;
    // The simulation has just moved this object in a fixed step, from this world pose. Setting the
    // position or rotation from code afterwards is a teleport: it is drawn there at once.
    void noteSimulatedMove(const Vec3& fromPosition, const Quat& fromRotation);
    // The frame loop: a fixed step begins; after the frame's fixed steps, how far (0..1) the time
    // drawn lies from the step before the last toward the last one.
    static void beginFixedStep();
    static void setDrawBlend(float blend);
    static float drawBlend();

    // Increases whenever this pose or a parent's pose changes (physics uses it to notice moves).
    uint64_t worldChangeStamp() const;
    // Increases whenever any transform changes.
    static uint64_t globalChangeStamp();

    // Move watching, for engine systems that mirror poses (physics): while a transform is watched,
    // a write to it or to any of its parents queues the nearest written transform on its world
    // (World::takeMovedObjects), once until taken; so does a new layer on its object. The cost
    // follows what moved, not the world.
    void watchMoves();
    void unwatchMoves();
    bool movesWatched() const { return _watchSelf > 0; }
    // This transform or one below it is watched.
    bool watchedBelow() const { return _watchTree > 0; }

private:
    friend class SceneObject;
    friend class World;
    void markDirty();
    void markDirtyQuietly();
    void detachFromParent();
    void addWatchesUp(int64_t delta); // this and every parent

    SceneObject& _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1.0f};
    mutable Mat4 _world{1.0f};
    mutable bool _dirty = true;
    uint64_t _changeStamp = 0;
    uint32_t _watchSelf = 0;
    uint32_t _watchTree = 0; // watches on this transform and below it
    bool _moveQueued = false;
    // The last simulated move (world), valid while _drawStep is the latest fixed step.
    Vec3 _drawMove{0.0f};
    Quat _drawTurn{1, 0, 0, 0};
    uint64_t _drawStep = 0;
};
} // namespace bt
