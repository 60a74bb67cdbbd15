// A procedural walk for a figure built from primitives: legs and arms swing in opposition, the
// body bobs with each step, crouching lowers it and a jump tucks the legs. It follows the
// WalkingCharacter on its object (or a parent) and is a component of its own, so a ragdoll or a
// seated driver simply switches it off; switching off puts the limbs back in their rest pose.
//
// Limbs are child objects, set in content or found by name below the object ("Body", "LeftLeg",
// "RightLeg", "LeftArm", "RightArm"); a missing limb is left out. Limbs swing about their own X axis.
#pragma once

#include "engine/core/Core.h"

#include <array>

namespace bt
{
class WalkingCharacter;

class WalkAnimation : public Component
{
    BT_COMPONENT(WalkAnimation, Component)
public:
    // ---- designer settings
    ObjectRef body;
    ObjectRef leftLeg;
    ObjectRef rightLeg;
    ObjectRef leftArm;
    ObjectRef rightArm;
    float strideRate = 1.6f;   // full walk cycles per second at a full forward amount
    float legSwing = 30.0f;    // degrees either way at full stride
    float armSwing = 25.0f;
    float bobHeight = 0.05f;   // body lift at mid-stride, metres
    float crouchDrop = 0.35f;  // body lowered while crouching, metres
    float jumpTuck = 35.0f;    // legs bend this far while in the air, degrees
    float blendRate = 8.0f;    // how quickly the pose follows the character, per second

    static void describe(TypeBuilder<WalkAnimation>& t);

    // Walk cycle position in radians, and the stride amount being shown (0 at rest).
    float phase() const { return _phase; }
    float stride() const { return _stride; }

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

private:
    enum Limb
    {
        BODY,
        LEFT_LEG,
        RIGHT_LEG,
        LEFT_ARM,
        RIGHT_ARM,
        LIMB_COUNT
    };
    struct Rest
    {
        ObjectRef object;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
    };

    ObjectRef& limbRef(int limb);
    void captureRest();
    void restore();
    void pose(int limb, float pitchDegrees, float lift);

    std::array<Rest, LIMB_COUNT> _rest;
    float _phase = 0.0f;
    float _stride = 0.0f;
    float _crouch = 0.0f;
    float _tuck = 0.0f;
};
} // namespace bt
