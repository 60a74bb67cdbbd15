// The combat character's body: ground contact, crouching, walking and turning.
#include "kits/shooter/CombatCharacter.h"

#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Queries.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bt
{
namespace
{
constexpr float BODY_MASS = 70.0f;

// The built figure standing: legs and torso stacked to the neck, the head on top.
struct FigurePart
{
    const char* name;
    MeshKind mesh;
    Vec3 position;
    Vec3 size;
    // Third-person cameras pressed against the figure (aiming over a low wall puts the camera
    // beside the head) see past a part this close to them instead of into it.
    float hideNearCamera;
};
constexpr FigurePart LEGS{"Legs", MeshKind::Box, {0, 0.45f, 0}, {0.4f, 0.9f, 0.25f}, 0.3f};
constexpr FigurePart TORSO{"Torso", MeshKind::Box, {0, 1.2f, 0}, {0.55f, 0.65f, 0.3f}, 0.3f};
constexpr FigurePart HEAD{"Head", MeshKind::Sphere, {0, 1.7f, 0}, {0.32f, 0.32f, 0.32f}, 0.7f};
constexpr float NECK = 1.2f + 0.65f * 0.5f; // top of the torso

SceneObject& addPart(SceneObject& parent, const FigurePart& shape, Color color, const Asset<Mesh>& model)
{
    SceneObject& part = parent.world().createObject(shape.name, &parent);
    part.transform().setLocalPosition(shape.position);
    part.transform().setLocalScale(shape.size);
    MeshRenderer& r = part.addComponent<MeshRenderer>();
    r.setMeshKind(shape.mesh);
    r.hideNearCamera = shape.hideNearCamera;
    if (model)
    {
        r.meshFile = model; // its colours are in the model
        color = Color::white();
    }
    r.material().setColor("_Color", color);
    return part;
}

// Poses a built part for the body's height as a fraction of standing: legs and torso shrink
// toward the feet, the head keeps its shape and rides down on the shortened neck.
void poseBuiltPart(SceneObject* part, const FigurePart& shape, float k)
{
    if (!part)
    {
        return;
    }
    Transform& t = part->transform();
    if (&shape == &HEAD)
    {
        t.setLocalPosition(Vec3(shape.position.x, shape.position.y - NECK * (1.0f - k), shape.position.z));
        return;
    }
    t.setLocalPosition(Vec3(shape.position.x, shape.position.y * k, shape.position.z));
    t.setLocalScale(Vec3(shape.size.x, shape.size.y * k, shape.size.z));
}
} // namespace

void CombatCharacter::setupBody()
{
    RigidBody* body = getComponent<RigidBody>();
    if (!body)
    {
        body = &object().addComponent<RigidBody>();
        body->setMass(BODY_MASS);
    }
    // An upright capsule: the character turns itself, physics never tips it over.
    body->setFreezeRotation(true);
    _body = Ref<RigidBody>(body);
    CapsuleCollider* capsule = getComponent<CapsuleCollider>();
    if (!capsule)
    {
        capsule = &object().addComponent<CapsuleCollider>();
        capsule->radius = move.radius;
    }
    capsule->height = std::max(_height, capsule->radius * 2.0f);
    capsule->center = Vec3(0.0f, capsule->height * 0.5f, 0.0f);
    _capsule = Ref<CapsuleCollider>(capsule);
}

bool CombatCharacter::bodyIsKinematic() const
{
    const RigidBody* b = _body.get();
    return b && b->isKinematic();
}

void CombatCharacter::updateGround()
{
    const RigidBody* b = _body.get();
    if (!b || !b->isActiveAndEnabled())
    {
        _grounded = true; // nothing simulates the fall: the character stands where it is put
        return;
    }
    // From inside the capsule's foot straight down; the capsule itself is never hit from inside.
    const float lift = move.radius;
    std::array<RaycastHit, 8> hits;
    const int n = Physics::raycastNonAlloc(position() + math::up() * lift, -math::up(), hits, lift + move.groundProbe,
                                           Layers::defaultRayMask(), QueryTriggers::Ignore);
    _grounded = false;
    for (int i = 0; i < n; ++i)
    {
        const SceneObject* o = hits[static_cast<size_t>(i)].object();
        if (o && !o->transform().isChildOf(transform()))
        {
            _grounded = true;
            return;
        }
    }
}

void CombatCharacter::applyVelocity(const Vec3& v, float dt)
{
    _velocity = v;
    RigidBody* b = _body.get();
    if (b && b->isActiveAndEnabled())
    {
        if (!b->isKinematic())
        {
            // Walking sets the horizontal speed; gravity keeps the vertical one.
            b->setVelocity(Vec3(v.x, b->velocity().y, v.z));
        }
        return;
    }
    transform().translate(v * dt, Space::World);
}

void CombatCharacter::buildFigure()
{
    if (!makeFigure)
    {
        return;
    }
    SceneObject* given = figure.get();
    if (given && given->getComponentInChildren<MeshRenderer>(true))
    {
        return; // the level's own model
    }
    // A blocky stand-in for a soldier: legs, torso, head, pivot at the feet so it can fall over.
    SceneObject& f = given ? *given : world().createObject("Figure", &object());
    const Color dark{figureColor.r * 0.6f, figureColor.g * 0.6f, figureColor.b * 0.6f, 1.0f};
    const Color skin{0.9f, 0.75f, 0.6f, 1.0f};
    _builtLegs = addPart(f, LEGS, dark, legsMesh).ref();
    _builtTorso = addPart(f, TORSO, figureColor, torsoMesh).ref();
    _builtHead = addPart(f, HEAD, skin, headMesh).ref();
    figure = f.ref();
}

void CombatCharacter::updateHeight(float dt)
{
    // Behind a low wall the character ducks, and stands up only to aim over it.
    const bool aimingOver = _aiming && !_cornerAiming && !_aimingBack;
    const bool ducking = isInLowCover() && !aimingOver;
    const bool sprinting = _in.sprint && _in.strength > 0.0f && !_intendingToAim;
    _crouching = ducking || (_in.crouch && !sprinting);
    const float wanted = _crouching ? move.crouchHeight : move.standingHeight;
    const float stepSize = move.heightChangeSpeed * dt;
    const float before = _height;
    _height = _height < wanted ? std::min(wanted, _height + stepSize) : std::max(wanted, _height - stepSize);
    if (_height == before)
    {
        return;
    }
    if (CapsuleCollider* c = _capsule.get())
    {
        c->height = std::max(_height, c->radius * 2.0f);
        c->center = Vec3(0.0f, c->height * 0.5f, 0.0f);
    }
    SceneObject* f = figure.get();
    if (!f || !_alive)
    {
        return;
    }
    const float k = _height / std::max(move.standingHeight, 0.01f);
    if (_builtHead || _builtTorso || _builtLegs)
    {
        poseBuiltPart(_builtLegs.get(), LEGS, k);
        poseBuiltPart(_builtTorso.get(), TORSO, k);
        poseBuiltPart(_builtHead.get(), HEAD, k);
        return;
    }
    // A level's own model: squashed as a whole, the only thing that fits any model.
    const Vec3 s = f->transform().localScale();
    f->transform().setLocalScale(Vec3(s.x, k, s.z));
}

void CombatCharacter::updateMovement(float dt)
{
    Vec3 v(0.0f);
    if (isInCover())
    {
        v = coverVelocity(dt);
    }
    else if (_in.strength > 0.0f)
    {
        float speed = move.walkSpeed;
        if (_crouching)
        {
            speed = move.crouchSpeed;
        }
        else if (_in.sprint && !_intendingToAim)
        {
            speed = move.runSpeed;
        }
        v = _in.move * (speed * _in.strength);
    }
    _moving = math::sqrLength(v) > 0.01f;
    applyVelocity(v, dt);
}

void CombatCharacter::updateFacing(float dt)
{
    Vec3 facing(0.0f);
    const bool aimsFree = !isInCover() || _cornerAiming || _aimingBack || isInLowCover();
    if (_intendingToAim && _hasLookTarget && aimsFree)
    {
        facing = _lookTarget - position();
    }
    else if (const CoverObject* c = cover())
    {
        facing = c->right() * static_cast<float>(_coverDirection);
    }
    else if (_moving)
    {
        facing = _velocity;
    }
    facing.y = 0.0f;
    if (math::sqrLength(facing) < 1e-6f)
    {
        return;
    }
    const float wanted = std::atan2(facing.x, facing.z) * math::RAD2DEG;
    const float delta = math::deltaAngle(_yaw, wanted);
    const float maxTurn = move.turnSpeed * dt;
    _yaw += std::clamp(delta, -maxTurn, maxTurn);
    transform().setRotation(pivotRotation());
}
} // namespace bt
