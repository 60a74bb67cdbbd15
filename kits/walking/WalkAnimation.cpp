/*
 * Poses a figure's limbs each frame from the state of the WalkingCharacter above it. Enabling
 * records every limb's rest pose, each update eases stride, crouch and tuck toward the character's
 * state and writes poses as offsets from that rest, and disabling puts the rest back. The blended
 * amounts carry over between frames, so the pose lags the character slightly instead of jumping.
 */
#include "kits/walking/WalkAnimation.h"

#include "kits/walking/WalkingCharacter.h"

#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(WalkAnimation)

void WalkAnimation::describe(TypeBuilder<WalkAnimation>& t)
{
    t.field("body", &WalkAnimation::body)
        .field("leftLeg", &WalkAnimation::leftLeg)
        .field("rightLeg", &WalkAnimation::rightLeg)
        .field("leftArm", &WalkAnimation::leftArm)
        .field("rightArm", &WalkAnimation::rightArm)
        .field("strideRate", &WalkAnimation::strideRate)
        .field("legSwing", &WalkAnimation::legSwing)
        .field("armSwing", &WalkAnimation::armSwing)
        .field("bobHeight", &WalkAnimation::bobHeight)
        .field("crouchDrop", &WalkAnimation::crouchDrop)
        .field("jumpTuck", &WalkAnimation::jumpTuck)
        .field("blendRate", &WalkAnimation::blendRate);
}

namespace
{
// Same order as the Limb enum, because onCreate() uses one index for both.
constexpr const char* LIMB_NAMES[] = {"Body", "LeftLeg", "RightLeg", "LeftArm", "RightArm"};
constexpr float TWO_PI = 2.0f * math::PI;


float approach(float current, float target, float rate, float dt)
{
    // The clamp stops a long frame from overshooting: at a rate of 8, a 0.25 s frame gives 2,
    // which becomes 1 and lands on the target.
    return math::lerp(current, target, math::clamp01(rate * dt));
}
} // namespace

ObjectRef& WalkAnimation::limbRef(int limb)
{
    switch (limb)
    {
    case BODY: return body;
    case LEFT_LEG: return leftLeg;
    case RIGHT_LEG: return rightLeg;
    case LEFT_ARM: return leftArm;
    default: return rightArm;
    }
}

void WalkAnimation::onCreate()
{
    for (int i = 0; i < LIMB_COUNT; ++i)
    {
        ObjectRef& ref = limbRef(i);
        // A limb already set in content is kept; only empty references are looked up by name.
        const Transform* named = ref ? nullptr : transform().findDeep(LIMB_NAMES[i]);
        if (named)
        {
            ref = ObjectRef(&named->object());
        }
    }
}

// The rest pose is taken anew on every enable, so whatever pose the limbs have at that moment
// becomes the base for the walk.
void WalkAnimation::onEnable() { captureRest(); }

void WalkAnimation::onDisable()
{
    restore();
    // The phase is left alone, so the cycle later resumes where it stopped, while the stride grows
    // again from zero.
    _stride = 0.0f;
    _crouch = 0.0f;
    _tuck = 0.0f;
}

void WalkAnimation::captureRest()
{
    for (int i = 0; i < LIMB_COUNT; ++i)
    {
        Rest& r = _rest[static_cast<size_t>(i)];
        r.object = limbRef(i);
        if (SceneObject* o = r.object.get())
        {
            r.position = o->transform().localPosition();
            r.rotation = o->transform().localRotation();
        }
    }
}

void WalkAnimation::restore()
{
    for (const Rest& r : _rest)
    {
        if (SceneObject* o = r.object.get())
        {
            o->transform().setLocalPosition(r.position);
            o->transform().setLocalRotation(r.rotation);
        }
    }
}

void WalkAnimation::pose(int limb, float pitchDegrees, float lift)
{
    const Rest& r = _rest[static_cast<size_t>(limb)];
    if (SceneObject* o = r.object.get())
    {
        // Built from the rest pose, not the current one, so the swing never accumulates from frame
        // to frame.
        o->transform().setLocalRotation(r.rotation * math::angleAxis(pitchDegrees, Vec3(1, 0, 0)));
        o->transform().setLocalPosition(r.position + Vec3(0, lift, 0));
    }
}

void WalkAnimation::onUpdate()
{
    const WalkingCharacter* character = getComponentInParent<WalkingCharacter>();
    // A move made in the previous frame still counts below, so the walk holds whether move() runs
    // before or after this update.
    const uint64_t frame = world().time().frameCount;
    // A character that stopped getting moves (or is switched off) eases back to standing.
    const bool driven = character && character->isActiveAndEnabled() && character->lastMoveFrame() + 1 >= frame;
    const float forward = driven ? character->forwardAmount() : 0.0f;
    const float dt = Time::deltaTime();

    _stride = approach(_stride, std::min(std::abs(forward), 1.0f), blendRate, dt);
    _crouch = approach(_crouch, driven && character->isCrouching() ? 1.0f : 0.0f, blendRate, dt);
    // Unlike the crouch, the tuck does not need recent moves: a character in the air keeps its
    // legs tucked without input.
    _tuck = approach(_tuck, character && !character->isGrounded() ? 1.0f : 0.0f, blendRate, dt);
    // Walking backwards runs the cycle the other way.
    _phase = std::fmod(_phase + (forward < 0.0f ? -1.0f : 1.0f) * TWO_PI * strideRate * _stride * dt, TWO_PI);

    // At a phase of pi/2 and full stride the swing is 1, so by default the left leg pitches 30
    // degrees, the right -30, and the arms oppose them at -25 and 25. A full tuck shifts both legs
    // by -35, to -5 and -65.
    const float swing = std::sin(_phase) * _stride;
    const float legs = swing * legSwing;
    pose(LEFT_LEG, legs - _tuck * jumpTuck, 0.0f);
    pose(RIGHT_LEG, -legs - _tuck * jumpTuck, 0.0f);
    pose(LEFT_ARM, -swing * armSwing, 0.0f);
    pose(RIGHT_ARM, swing * armSwing, 0.0f);
    // Two lifts per cycle, one per step.
    pose(BODY, 0.0f, std::abs(std::sin(_phase)) * _stride * bobHeight - _crouch * crouchDrop);
}
} // namespace bt
