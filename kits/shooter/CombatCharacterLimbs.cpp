// The built figure's limbs and the body they carry. Each leg is a thigh and a shin with the foot,
// reaching for a foot point with the knee bent forward: the feet step out and back with the walk,
// and crouching sinks the hips on bent knees with the upper body leaning in (the torso and head keep
// their shape and ride on the hips). Each arm is an upper arm and a forearm with its hand, posed every frame by
// reaching for a point with the elbow bent: holding a gun, the right palm takes its grip and the
// left its fore end wherever the gun is (carried low, shouldered along the aim, kicked back by a
// shot), and the chest turns to bring the left shoulder forward as the gun comes up; empty hands
// hang at the sides and swing against the legs. On death the limbs go limp with the body.
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/shooter/detail/FigurePart.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace bt
{
namespace
{
constexpr float SHOULDER_X = 0.23f; // shoulder joints from the spine
constexpr float SHOULDER_Y = 1.42f; // above the feet, standing
constexpr float UPPER_ARM = 0.33f;  // shoulder to elbow
constexpr float FOREARM = 0.36f;    // elbow to fingertips
constexpr float PALM = 0.045f;      // from the fingertips back to where the palm grips
constexpr float REACH = UPPER_ARM + FOREARM - PALM;
constexpr Vec3 UPPER_ARM_SIZE{0.12f, UPPER_ARM, 0.12f};
constexpr Vec3 FOREARM_SIZE{0.1f, FOREARM, 0.1f};
constexpr float AIM_TWIST = 28.0f; // degrees the chest turns right with the gun raised
constexpr float HANG_SPLAY = 7.0f; // degrees empty arms hang out from the sides
constexpr float ARM_SWING = 25.0f; // degrees either way at full walking speed
constexpr float LEG_SWING = 28.0f; // degrees either way at full walking speed
constexpr float STRIDE = 1.8f;     // metres walked per walk cycle (two steps)
constexpr float STEP_LIFT = 0.08f; // metres a foot rises as it swings forward
constexpr float HIP_X = 0.105f;    // hip joints from the spine
constexpr float HIP_Y = 0.9f;      // above the soles, standing
constexpr float THIGH = 0.45f;     // hip to knee
constexpr float SHIN = 0.45f;      // knee to sole
constexpr Vec3 THIGH_SIZE{0.18f, THIGH, 0.2f};
constexpr Vec3 SHIN_SIZE{0.16f, SHIN, 0.25f};
constexpr float LOWEST_HIP = 0.15f;  // the hips never sink below this (sitting on the heels)
constexpr float CROUCH_LEAN = 25.0f; // degrees the upper body leans in at the deepest crouch
constexpr float HEAD_DUCK = 0.1f;    // metres the head sinks between the shoulders, deepest crouch
// Above the hips, along the spine: the torso's middle, the shoulder joints and the head's middle.
constexpr float TORSO_UP = 0.3f;
constexpr float SHOULDER_UP = SHOULDER_Y - HIP_Y;
constexpr float HEAD_UP = 0.8f;
constexpr float TWO_PI = 2.0f * math::PI;
constexpr const char* ARM_NAMES[4] = {"LeftUpperArm", "LeftForearm", "RightUpperArm", "RightForearm"};
constexpr const char* LEG_NAMES[4] = {"LeftThigh", "LeftShin", "RightThigh", "RightShin"};

// The middle joint (elbow or knee) of a limb of lengths a and b from `root` whose end reaches
// `tip`, bent toward `pole`. A tip out of reach gets a straight limb pointing at it.
Vec3 jointFor(const Vec3& root, const Vec3& tip, float a, float b, const Vec3& pole)
{
    const Vec3 d = tip - root;
    const float distance = glm::length(d);
    const Vec3 dir = distance > 1e-5f ? d / distance : Vec3(0.0f, -1.0f, 0.0f);
    const float len = std::clamp(distance, std::abs(a - b) + 1e-3f, a + b);
    const float along = (a * a - b * b + len * len) / (2.0f * len);
    const float out = std::sqrt(std::max(0.0f, a * a - along * along));
    Vec3 bend = math::normalized(math::projectOnPlane(pole, dir));
    if (bend == Vec3(0.0f))
    {
        bend = math::normalized(math::projectOnPlane(Vec3(0.0f, 0.0f, -1.0f), dir));
    }
    return root + dir * along + bend * out;
}

// Lays a limb (a unit model scaled to its length in Y) from `joint` along `toward`: its top at the
// joint, its front kept toward the figure's front and down as the limb turns.
void placeLimb(SceneObject* limb, const Vec3& joint, const Vec3& toward)
{
    if (!limb || toward == Vec3(0.0f))
    {
        return;
    }
    Transform& t = limb->transform();
    const Vec3 up = -toward;
    Vec3 front = math::projectOnPlane(Vec3(0.0f, -0.6f, 1.0f), up);
    if (math::sqrLength(front) < 1e-6f)
    {
        front = math::projectOnPlane(math::right(), up);
    }
    t.setLocalRotation(math::lookRotation(math::normalized(front), up));
    t.setLocalPosition(joint + toward * (t.localScale().y * 0.5f));
}

void addLimb(SceneObject& figure, const char* name, Vec3 size, Color color, const Asset<Mesh>& model, ObjectRef& into)
{
    // Placed by the pose every frame; a camera over the shoulder sees past the limb.
    const detail::FigurePart limb{name, MeshKind::Box, Vec3(0.0f), size, 0.3f};
    into = detail::addFigurePart(figure, limb, color, model).ref();
}
} // namespace

void CombatCharacter::buildLimbs(SceneObject& f, Color trousers, Color sleeve, Color skin)
{
    addLimb(f, LEG_NAMES[0], THIGH_SIZE, trousers, thighMesh, _builtLegs[0]);
    addLimb(f, LEG_NAMES[1], SHIN_SIZE, trousers, shinMesh, _builtLegs[1]);
    addLimb(f, LEG_NAMES[2], THIGH_SIZE, trousers, thighMesh, _builtLegs[2]);
    addLimb(f, LEG_NAMES[3], SHIN_SIZE, trousers, shinMesh, _builtLegs[3]);
    addLimb(f, ARM_NAMES[0], UPPER_ARM_SIZE, sleeve, upperArmMesh, _builtArms[0]);
    addLimb(f, ARM_NAMES[1], FOREARM_SIZE, skin, forearmMesh, _builtArms[1]);
    addLimb(f, ARM_NAMES[2], UPPER_ARM_SIZE, sleeve, upperArmMesh, _builtArms[2]);
    addLimb(f, ARM_NAMES[3], FOREARM_SIZE, skin, forearmMesh, _builtArms[3]);
    relaxArms();
}

void CombatCharacter::poseLimbs(float dt)
{
    if (!_builtLegs[0] || _ragdoll)
    {
        return;
    }
    const float speed = glm::length(Vec2(_velocity.x, _velocity.z));
    const float swing = _moving ? std::min(1.0f, speed / std::max(move.walkSpeed, 0.1f)) : 0.0f;
    _walkSwing = math::lerp(_walkSwing, swing, math::clamp01(8.0f * dt));
    // Backing up, the steps run the other way: the lifted foot swings back.
    const float stepping = glm::dot(_velocity, transform().forward()) < 0.0f ? -1.0f : 1.0f;
    _walkPhase = std::fmod(_walkPhase + stepping * TWO_PI * speed * dt / STRIDE + TWO_PI, TWO_PI);
    const KitGun* g = gun();
    const bool holding = g && _alive && !_carried && &g->object() != &object() && g->object().activeInHierarchy();
    placeArms(holding ? g : nullptr);
}

void CombatCharacter::relaxArms()
{
    _walkSwing = 0.0f;
    placeArms(nullptr);
}

void CombatCharacter::placeArms(const KitGun* held)
{
    SceneObject* f = figure.get();
    if (!f)
    {
        return;
    }
    // The hips sink as the body lowers from standing to crouching, the upper body leaning in.
    const float standing = std::max(move.standingHeight, 0.01f);
    const float low = std::clamp(move.crouchHeight / standing, 0.05f, 0.95f);
    const float deep = std::clamp((1.0f - _height / standing) / (1.0f - low), 0.0f, 1.0f);
    // Fully crouched, the head sits where sight looks for it (the head's share of the crouched
    // height): what shows over a wall is what soldiers see and hit.
    const float headUp = HEAD_UP - HEAD_DUCK * deep;
    const float crouchedHead = (HIP_Y + HEAD_UP) * low;
    const float lowestHip =
        std::clamp(crouchedHead - (HEAD_UP - HEAD_DUCK) * std::cos(CROUCH_LEAN * math::DEG2RAD), LOWEST_HIP, HIP_Y);
    const Vec3 hips(0.0f, math::lerp(HIP_Y, lowestHip, deep), 0.0f);
    const Quat chest = math::angleAxis(held ? AIM_TWIST * _gunRaise : 0.0f, math::up()) *
                       math::angleAxis(CROUCH_LEAN * deep, math::right());
    if (SceneObject* torso = _builtTorso.get())
    {
        torso->transform().setLocalRotation(chest);
        torso->transform().setLocalPosition(hips + chest * Vec3(0.0f, TORSO_UP, 0.0f));
    }
    if (SceneObject* head = _builtHead.get())
    {
        // Facing ahead; with the gun up it looks along the sights, up or down.
        float look = 0.0f;
        if (held)
        {
            const Vec3 along = f->transform().inverseTransformDirection(held->transform().forward());
            look = -std::asin(std::clamp(along.y, -1.0f, 1.0f)) * math::RAD2DEG * 0.6f * _gunRaise;
        }
        head->transform().setLocalRotation(math::angleAxis(look, math::right()));
        head->transform().setLocalPosition(hips + chest * Vec3(0.0f, headUp, 0.0f));
    }
    for (const float lr : {-1.0f, 1.0f})
    {
        const size_t first = lr < 0.0f ? 0 : 2;
        // Each foot steps out and back against the arm on its side, lifting as it swings forward;
        // crouched, the feet stay under the hips and the knees bend forward.
        const float pitch = lr * std::sin(_walkPhase) * _walkSwing * LEG_SWING * math::DEG2RAD;
        const float lift = STEP_LIFT * _walkSwing * std::max(0.0f, -lr * std::cos(_walkPhase));
        const Vec3 hip = hips + Vec3(lr * HIP_X, 0.0f, 0.0f);
        const Vec3 sole(lr * HIP_X, lift, -std::sin(pitch) * HIP_Y + 0.12f * deep);
        const Vec3 knee = jointFor(hip, sole, THIGH, SHIN, Vec3(0.0f, 0.0f, 1.0f));
        placeLimb(_builtLegs[first].get(), hip, math::normalized(knee - hip));
        placeLimb(_builtLegs[first + 1].get(), knee, math::normalized(sole - knee));

        const size_t upper = first;
        const Vec3 shoulder = hips + chest * Vec3(lr * SHOULDER_X, SHOULDER_UP, 0.0f);
        Vec3 hand;
        Vec3 pole;
        if (held)
        {
            const Vec3 point = held->transform().transformPoint(lr > 0.0f ? held->gripPoint : held->supportPoint);
            hand = f->transform().inverseTransformPoint(point);
            pole = Vec3(lr * 0.7f, -1.0f, -0.3f); // elbows down and out
        }
        else
        {
            // Each arm swings against the leg on its side: the left one forward with the right foot.
            const float swing = -lr * std::sin(_walkPhase) * _walkSwing * ARM_SWING;
            const Quat q = math::angleAxis(swing, math::right()) * math::angleAxis(lr * HANG_SPLAY, math::forward());
            hand = shoulder + q * Vec3(0.0f, -REACH * 0.97f, 0.06f);
            pole = q * Vec3(lr * 0.2f, 0.0f, -1.0f); // elbows back
        }
        const Vec3 elbow = jointFor(shoulder, hand, UPPER_ARM, FOREARM - PALM, pole);
        placeLimb(_builtArms[upper].get(), shoulder, math::normalized(elbow - shoulder));
        placeLimb(_builtArms[upper + 1].get(), elbow, math::normalized(hand - elbow));
    }
}

void CombatCharacter::limpLimbs(RigidBody& torso)
{
    // From standing with the arms at the sides, clear of the chest, so no part starts inside another.
    relaxArms();
    struct Limb
    {
        SceneObject* part;
        SceneObject* joinedTo; // at the limb's top
        float mass;
        float swing; // degrees the joint lets it swing
        float twist;
    };
    SceneObject* chest = &torso.object();
    const Limb limbs[] = {{_builtLegs[0].get(), chest, 9.0f, 50.0f, 15.0f},
                          {_builtLegs[1].get(), _builtLegs[0].get(), 6.0f, 60.0f, 10.0f},
                          {_builtLegs[2].get(), chest, 9.0f, 50.0f, 15.0f},
                          {_builtLegs[3].get(), _builtLegs[2].get(), 6.0f, 60.0f, 10.0f},
                          {_builtArms[0].get(), chest, 2.5f, 70.0f, 30.0f},
                          {_builtArms[1].get(), _builtArms[0].get(), 1.5f, 60.0f, 10.0f},
                          {_builtArms[2].get(), chest, 2.5f, 70.0f, 30.0f},
                          {_builtArms[3].get(), _builtArms[2].get(), 1.5f, 60.0f, 10.0f}};
    for (const Limb& limb : limbs)
    {
        if (limb.part)
        {
            limb.part->addComponent<BoxCollider>();
            RigidBody& body = limb.part->addComponent<RigidBody>();
            body.setMass(limb.mass);
            body.setDrag(detail::RAGDOLL_DRAG);
            body.setAngularDrag(2.0f);
        }
    }
    for (const Limb& limb : limbs)
    {
        if (!limb.part || !limb.joinedTo)
        {
            continue;
        }
        ConeTwistJoint& joint = limb.part->addComponent<ConeTwistJoint>(); // hip, knee, shoulder or elbow
        joint.connectedBody = Ref<RigidBody>(limb.joinedTo->getComponent<RigidBody>());
        joint.anchor = Vec3(0.0f, 0.5f, 0.0f); // the top of the limb's unit box
        joint.swingSpan1 = joint.swingSpan2 = limb.swing;
        joint.twistSpan = limb.twist;
    }
}

void CombatCharacter::stiffenLimbs()
{
    for (const ObjectRef& ref : {_builtLegs[0], _builtLegs[1], _builtLegs[2], _builtLegs[3], _builtArms[0],
                                 _builtArms[1], _builtArms[2], _builtArms[3]})
    {
        SceneObject* part = ref.get();
        if (!part)
        {
            continue;
        }
        dropPhysics(*part);
    }
    relaxArms();
}

Vec3 CombatCharacter::handPosition(bool right) const
{
    const SceneObject* forearm = _builtArms[right ? 3 : 1].get();
    if (!forearm)
    {
        return position();
    }
    return forearm->transform().transformPoint(Vec3(0.0f, -0.5f + PALM / FOREARM, 0.0f));
}
} // namespace bt
