// The combat character's body: ground contact, crouching, walking and turning.
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/shooter/detail/FigurePart.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Queries.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bt
{
namespace
{
constexpr float BODY_MASS = 70.0f;
constexpr float KNOCKED_DOWN_MAX = 6.0f; // seconds a knocked-down body waits to come to rest before it gets up

// The built figure standing: the torso on the legs up to the neck, the head on top (the legs and
// arms are in CombatCharacterLimbs.cpp).
constexpr detail::FigurePart TORSO{"Torso", MeshKind::Box, {0, 1.2f, 0}, {0.4f, 0.65f, 0.27f}, 0.3f};
constexpr detail::FigurePart HEAD{"Head", MeshKind::Sphere, {0, 1.7f, 0}, {0.32f, 0.32f, 0.32f}, 0.7f};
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

void CombatCharacter::holdBody(bool held)
{
    if (RigidBody* b = _body.get())
    {
        if (held)
        {
            b->setVelocity(Vec3(0.0f));
            b->setKinematic(true);
        }
        else
        {
            b->setKinematic(false);
            b->setVelocity(Vec3(0.0f));
        }
    }
    if (CapsuleCollider* c = _capsule.get())
    {
        c->setTrigger(held);
    }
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
    if (given)
    {
        // A renderer below the figure is the level's own model, unless it is a gun's.
        std::vector<MeshRenderer*> renderers;
        given->getComponentsInChildren(renderers, true);
        for (MeshRenderer* r : renderers)
        {
            if (!r->getComponentInParent<KitGun>(true))
            {
                return;
            }
        }
    }
    // A blocky stand-in for a soldier: legs, torso, arms, head, pivot at the feet so it can fall over.
    SceneObject& f = given ? *given : world().createObject("Figure", &object());
    const Color dark{figureColor.r * 0.6f, figureColor.g * 0.6f, figureColor.b * 0.6f, 1.0f};
    const Color skin{0.9f, 0.75f, 0.6f, 1.0f};
    _builtTorso = detail::addFigurePart(f, TORSO, figureColor, torsoMesh).ref();
    _builtHead = detail::addFigurePart(f, HEAD, skin, headMesh).ref();
    figure = f.ref();
    buildLimbs(f, dark, figureColor, skin);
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
    if (_builtHead || _builtTorso)
    {
        return; // the built figure sinks on its knees in poseLimbs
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
        facing = _in.backUp ? -_velocity : _velocity;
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

CoverObject* CombatCharacter::lowCoverAhead() const
{
    if (isInLowCover())
    {
        return cover();
    }
    const Vec3 p = position();
    const Vec3 facing = pivotRotation() * math::forward();
    const float reach = move.radius + coverSettings.enterDistance;
    for (const Ref<CoverObject>& ref : CoverObject::all())
    {
        CoverObject* c = ref.get();
        if (!c || &c->world() != &world() || !c->isActiveAndEnabled() || isTall(*c) || c->top() < p.y + 0.2f ||
            c->bottom() > p.y + 0.5f)
        {
            continue;
        }
        const Vec3 face = c->closestPointOnFace(p);
        if (glm::length(Vec2(face.x - p.x, face.z - p.z)) <= reach && c->isInFront(p, true) &&
            glm::dot(facing, c->forward()) > 0.7f)
        {
            return c;
        }
    }
    return nullptr;
}

void CombatCharacter::updateJump()
{
    if (!_in.jump)
    {
        return;
    }
    if (CoverObject* low = lowCoverAhead())
    {
        startRoutine(vault(Ref<CoverObject>(low)));
        return;
    }
    RigidBody* b = _body.get();
    if (!_grounded || !b || !b->isActiveAndEnabled() || b->isKinematic() || b->velocity().y > 0.5f)
    {
        return;
    }
    // The take-off speed that lifts the feet by jumpHeight against gravity.
    const float g = std::max(0.1f, -Physics::gravity().y);
    const Vec3 v = b->velocity();
    b->setVelocity(Vec3(v.x, std::sqrt(2.0f * g * std::max(0.0f, move.jumpHeight)), v.z));
    _grounded = false;
}

Routine CombatCharacter::vault(Ref<CoverObject> over)
{
    const CoverObject* c = over.get();
    RigidBody* b = _body.get();
    if (!c || !b)
    {
        co_return;
    }
    // Up over the wall's top and down on its far side, carried by the kit rather than by physics.
    leaveCover();
    _vaulting = true;
    const Vec3 from = position();
    const Vec3 across = c->forward();
    const float toFace = glm::dot(c->closestPointOnFace(from) - from, across);
    const Vec3 to = from + across * (toFace + 2.0f * c->halfDepth() + move.radius + 0.15f);
    const float lift = std::max(0.0f, c->top() - from.y) + 0.15f;
    b->setVelocity(Vec3(0.0f));
    b->setKinematic(true);
    const float duration = std::max(0.05f, move.vaultTime);
    Ref<RigidBody> body(b);
    for (float t = 0.0f; t < duration; t += Time::deltaTime())
    {
        const float k = t / duration;
        // Most of the rise early, so the feet clear the top before they reach the wall.
        const float rise = std::sqrt(std::max(0.0f, std::sin(k * math::PI)));
        transform().setPosition(math::lerp(from, to, k) + math::up() * (lift * rise));
        co_await nextFrame();
        if (!body || !_alive)
        {
            _vaulting = false;
            co_return;
        }
    }
    transform().setPosition(to);
    body->setKinematic(false);
    body->setVelocity(across * move.walkSpeed * 0.5f);
    _vaulting = false;
}

bool CombatCharacter::goLimp()
{
    SceneObject* torso = _builtTorso.get();
    SceneObject* head = _builtHead.get();
    if (!torso || !head)
    {
        return false; // a level's own model: it falls over as a whole instead
    }
    if (_ragdoll)
    {
        return true; // limp already (shot dead while knocked down)
    }
    // Each part of the built figure becomes a body of its own, tied at the neck (and the limbs at
    // hips, shoulders and elbows), and physics lets it drop. Its colliders fill the parts' boxes
    // and sphere (unit shapes, scaled).
    torso->addComponent<BoxCollider>();
    head->addComponent<SphereCollider>().radius = 0.5f;
    for (const auto& [part, mass] : {std::pair{torso, 30.0f}, std::pair{head, 5.0f}})
    {
        RigidBody& body = part->addComponent<RigidBody>();
        body.setMass(mass);
        body.setDrag(detail::RAGDOLL_DRAG);
        body.setAngularDrag(2.0f);
    }
    Ref<RigidBody> torsoBody(torso->getComponent<RigidBody>());
    ConeTwistJoint& neck = head->addComponent<ConeTwistJoint>();
    neck.connectedBody = torsoBody;
    neck.anchor = Vec3(0.0f, -0.5f, 0.0f);
    neck.swingSpan1 = neck.swingSpan2 = 35.0f;
    neck.twistSpan = 20.0f;
    limpLimbs(*torsoBody);
    // Knocked the way the last shot pushed (backwards when nothing is known), toppling over.
    Vec3 push = _lastHitPush != Vec3(0.0f) ? _lastHitPush : -(pivotRotation() * math::forward());
    push = math::normalized(Vec3(push.x, 0.0f, push.z));
    if (push == Vec3(0.0f))
    {
        push = -(pivotRotation() * math::forward());
    }
    torsoBody->setVelocity(push * 2.5f);
    torsoBody->setAngularVelocity(glm::cross(math::up(), push) * 3.0f);
    _ragdoll = true;
    return true;
}

void CombatCharacter::dropPhysics(SceneObject& part)
{
    for (ConeTwistJoint* j : part.getComponents<ConeTwistJoint>())
    {
        world().destroyNow(*j);
    }
    for (RigidBody* b : part.getComponents<RigidBody>())
    {
        world().destroyNow(*b);
    }
    for (Collider* c : part.getComponents<Collider>())
    {
        world().destroyNow(*c);
    }
}

void CombatCharacter::stiffen()
{
    if (!_ragdoll)
    {
        return;
    }
    // The parts lose their bodies and joints and stand on the figure again.
    _ragdoll = false;
    for (const auto& [ref, shape] : {std::pair{_builtTorso, &TORSO}, std::pair{_builtHead, &HEAD}})
    {
        SceneObject* part = ref.get();
        if (!part)
        {
            continue;
        }
        dropPhysics(*part);
        part->transform().setLocalRotation(Quat(1, 0, 0, 0));
        part->transform().setLocalScale(shape->size);
        part->transform().setLocalPosition(shape->position);
    }
    stiffenLimbs();
}

void CombatCharacter::knockDown(const Vec3& velocity, float seconds)
{
    if (!_alive || _vaulting || _knockedDown)
    {
        return;
    }
    leaveCover();
    _moving = false;
    holdBody(true);
    _knockedDown = true;
    if (goLimp())
    {
        throwLimbs(velocity);
    }
    startRoutine(getUp(seconds));
}

void CombatCharacter::throwLimbs(const Vec3& velocity)
{
    // Every part flies on at the speed it had (the car's, out of a car): a torso thrown alone is
    // held back by limbs at rest and the body drops almost where it was.
    for (const ObjectRef& ref : {_builtTorso, _builtHead, _builtLegs[0], _builtLegs[1], _builtLegs[2], _builtLegs[3],
                                 _builtArms[0], _builtArms[1], _builtArms[2], _builtArms[3]})
    {
        if (RigidBody* part = ref ? ref->getComponent<RigidBody>() : nullptr)
        {
            part->setVelocity(velocity);
        }
    }
    // Tumbling over forward along the throw.
    const Vec3 across = glm::cross(math::up(), math::normalized(Vec3(velocity.x, 0.0f, velocity.z)));
    if (RigidBody* torso = _builtTorso ? _builtTorso->getComponent<RigidBody>() : nullptr)
    {
        torso->setAngularVelocity(across * std::min(6.0f, 1.0f + math::length(velocity) * 0.2f));
    }
}

Routine CombatCharacter::getUp(float seconds)
{
    co_await wait(seconds);
    // Not while still tumbling or sliding: up once the body has come to rest (or after a while).
    const float giveUp = Time::time() + KNOCKED_DOWN_MAX;
    co_await until([this, giveUp] { return !_knockedDown || limbsAtRest() || Time::time() >= giveUp; });
    if (!_alive || !_knockedDown)
    {
        co_return; // died meanwhile: the body stays down
    }
    // Up on the ground where the torso came to rest.
    Vec3 rest = followedPosition();
    RaycastHit ground;
    if (Physics::raycast(rest + math::up() * 1.5f, -math::up(), ground, 5.0f, Layers::defaultRayMask(),
                         QueryTriggers::Ignore))
    {
        rest.y = ground.point.y;
    }
    stiffen();
    transform().setPosition(rest);
    holdBody(false);
    _knockedDown = false;
}

bool CombatCharacter::limbsAtRest() const
{
    const RigidBody* torso = _builtTorso ? _builtTorso->getComponent<RigidBody>() : nullptr;
    return !torso || math::length(torso->velocity()) < 0.5f;
}

Vec3 CombatCharacter::followedPosition() const
{
    const Vec3 feet = transform().drawnPosition();
    const SceneObject* torso = _builtTorso.get();
    if (!_ragdoll || !torso)
    {
        return feet;
    }
    const Vec3 body = torso->transform().drawnPosition();
    return Vec3(body.x, feet.y, body.z);
}
} // namespace bt
