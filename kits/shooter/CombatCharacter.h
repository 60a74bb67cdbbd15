// A third-person combat character: a capsule body that walks, runs, crouches, takes cover, aims
// and fires its guns. The player's controller and the soldiers' brains drive it the same way: they
// set intents every frame (move, aim, fire, keep cover...) and the character's own update carries
// them out and clears them. Commands (look and fire targets, reload, place) take effect at once.
// On "OnDead" it falls (a built figure goes limp as a ragdoll, knocked the way the last shot
// pushed), leaves the registry and stops acting; its object stays active.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "kits/shooter/CharacterSettings.h"
#include "kits/shooter/CoverObject.h"
#include "kits/shooter/HitRecord.h"

#include <array>
#include <optional>
#include <vector>

namespace bt
{
class KitGun;
class RigidBody;
class CapsuleCollider;

class CombatCharacter : public Component
{
    BT_COMPONENT(CombatCharacter, Component)
public:
    static void describe(TypeBuilder<CombatCharacter>& t);

    // ---- designer settings
    int side = -1; // side number; negative: none (then brains decide who is a friend)
    CharacterMoveSettings move = CharacterMoveSettings::defaults();
    CharacterCoverSettings coverSettings = CharacterCoverSettings::defaults();
    CharacterAimSettings aim = CharacterAimSettings::defaults();
    // Weapon slots 1..n; empty: the guns found below the character, in tree order.
    std::vector<Ref<KitGun>> weapons;
    int startWeapon = 0;
    // The visible body that falls over on death and ducks when crouching. With makeFigure, a
    // simple figure is built into it when it has no renderer (into a new child when it is none).
    ObjectRef figure;
    bool makeFigure = true;
    Color figureColor{0.25f, 0.35f, 0.6f, 1.0f};
    // Models for the built figure's thighs, shins (with the feet), torso, head, upper arms and
    // forearms (with the hands), each fitted to a unit box (the generator in tools/art writes them
    // so); a part without one is a coloured shape. The legs step with the walk and bend at the knee
    // to crouch; the arms bend at the elbow, and both hands hold the gun when there is one.
    Asset<Mesh> thighMesh;
    Asset<Mesh> shinMesh;
    Asset<Mesh> torsoMesh;
    Asset<Mesh> headMesh;
    Asset<Mesh> upperArmMesh;
    Asset<Mesh> forearmMesh;

    // ---- state
    bool isAlive() const { return _alive; }
    int currentWeapon() const { return _weapon; }
    int weaponCount() const { return static_cast<int>(_guns.size()); }
    bool isChangingWeapon() const { return _changeTimer > 0.0f; }
    bool isGrounded() const { return _grounded; }
    bool isCrouching() const { return _crouching; }
    float standingHeight() const { return move.standingHeight; }
    float currentHeight() const { return _height; }
    // Where the head's and the chest's middles sit above the feet, as shares of the body's height
    // (the built figure's proportions): what shows of the character over a wall, and the eyes it
    // looks from.
    static constexpr float HEAD_SHARE = 0.85f;
    static constexpr float CHEST_SHARE = 0.6f;
    // At the stance it has now (lower when crouched), and standing.
    float headHeight() const { return _height * HEAD_SHARE; }
    float chestHeight() const { return _height * CHEST_SHARE; }
    float standingHeadHeight() const { return move.standingHeight * HEAD_SHARE; }
    bool isMoving() const { return _moving; }
    // The gun in the current slot; null when unarmed.
    KitGun* gun() const;
    // Armed, a gun present, not changing weapon, not reloading.
    bool isGunReady() const;

    // ---- cover
    bool isInCover() const { return static_cast<bool>(_cover); }
    bool isInTallCover() const { return isInCover() && _tallCover; }
    bool isInLowCover() const { return isInCover() && !_tallCover; }
    CoverObject* cover() const { return _cover.get(); }
    CoverObject* leftAdjacentCover() const { return _leftAdjacent.get(); }
    CoverObject* rightAdjacentCover() const { return _rightAdjacent.get(); }
    // Facing along the cover toward its left end (-1) or its right end (+1).
    int coverDirection() const { return _coverDirection; }
    bool isStandingLeft() const { return isInCover() && _coverDirection < 0; }
    bool isNearLeftCorner() const { return _nearLeft; }
    bool isNearRightCorner() const { return _nearRight; }
    bool canPeekLeftCorner() const { return _nearLeft && _coverDirection < 0; }
    bool canPeekRightCorner() const { return _nearRight && _coverDirection > 0; }
    bool canAimOverWall() const { return isInLowCover(); }
    bool isAimingBackFromCover() const { return _aimingBack; }
    bool isCornerAiming() const { return _cornerAiming; }
    // Vaulting over a low cover (the cameras call it climbing).
    bool isClimbing() const { return _vaulting; }
    // The cover height above which the character calls a cover tall.
    bool isTall(const CoverObject& c) const { return c.height() > coverSettings.tallThreshold; }

    // ---- aiming
    bool isZoomed() const { return _zoomed; }
    bool isAiming() const { return _aiming; }
    bool isIntendingToAim() const { return _intendingToAim; }
    bool isAimingPrecisely() const { return _precise; }
    float recoilIntensity() const { return _recoil; }
    // How far the gun is raised toward the aim, 0 (carried low) to 1 (shouldered along the aim).
    float gunRaise() const { return _gunRaise; }

    // ---- geometry
    Vec3 position() const;
    Vec3 pivotPosition() const { return position(); }
    Quat pivotRotation() const;
    Vec3 topPosition() const { return position() + math::up() * _height; }
    Vec3 gunOrigin() const;
    // Where the muzzle points (recoil included), and the clean direction to the fire target.
    Vec3 gunDirection() const { return _gunDirection; }
    Vec3 gunTargetDirection() const;
    Vec3 lookTarget() const { return _lookTarget; }
    Vec3 fireTarget() const { return _fireTarget; }

    // ---- commands
    void setLookTarget(const Vec3& target);
    void setFireTarget(const Vec3& target);
    // This frame's shots are traced from `origin` (a camera) toward the fire target, so what is
    // under the crosshair is hit; things between the origin and the character are passed.
    void fireFrom(const Vec3& origin);
    bool startReloading();
    void placeAt(const Vec3& position);
    // Stands a dead character up again, standing, out of cover, back in the registry.
    void revive();

    // ---- intents, consumed by the next update of the character
    void inputWeapon(int slot);
    void inputFace(int coverDirection); // -1 left, +1 right along the cover
    void inputKeepCover() { _in.keepCover = true; }
    void inputCornerPeek() { _in.cornerPeek = true; }
    void inputZoom() { _in.zoom = true; }
    void inputFire() { _in.fire = true; }
    // World direction (flattened) and strength 0..1 of walking speed.
    void inputMovement(const Vec3& direction, float strength = 1.0f);
    // This frame's movement backs the character up: it keeps facing against it instead of turning round.
    void inputBackUp() { _in.backUp = true; }
    void inputSprint() { _in.sprint = true; }
    void inputCrouch() { _in.crouch = true; }
    void inputTakeCover() { _in.takeCover = true; }
    void inputLeaveCover() { _in.leaveCover = true; }
    // Jumps from the ground; in a low cover, or facing one within reach, vaults over it instead.
    void inputJump() { _in.jump = true; }

    // ---- messages
    void OnDead();
    // Remembers where the last shot came from, so a fatal one knocks the body the right way.
    void OnHit(const HitRecord& hit);
    // Thrown down (bailing out of a fast car): limp for at least `seconds`, every part flung at
    // `velocity`, then up again once it has come to rest, where it lies. Ignored while dead,
    // vaulting or down already; a death while down leaves the body lying.
    void knockDown(const Vec3& velocity, float seconds);
    bool isKnockedDown() const { return _knockedDown; }
    // Where cameras follow it: its feet, or below its torso while it lies limp.
    Vec3 followedPosition() const;
    // Whether the built figure went limp as a ragdoll on death (a level's own model just falls).
    bool isRagdoll() const { return _ragdoll; }
    // World position of the built figure's palm (right or left), where it grips; the feet when the
    // figure has no built arms.
    Vec3 handPosition(bool right) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onUpdate() override;

private:
    struct Intents
    {
        int weapon = -1;
        int face = 0;
        bool keepCover = false;
        bool cornerPeek = false;
        bool zoom = false;
        bool fire = false;
        bool sprint = false;
        bool crouch = false;
        bool takeCover = false;
        bool leaveCover = false;
        bool jump = false;
        bool backUp = false;
        Vec3 move{0.0f};
        float strength = 0.0f;
    };

    // CombatCharacter.cpp
    // This frame's intents and shot origin are spent (or void): the next update starts from none.
    void clearIntents();
    // Nothing to act on (dead, or seated in a car): no intents, no walking, aiming or cover.
    void standDown();
    void collectGuns();
    void updateWeapon(float dt);
    void showHeldGun();
    void updateAimState(float dt);
    void updateGun(float dt);
    void shoot(KitGun& g);
    Routine fall();
    bool goLimp();
    void stiffen();
    // A ragdoll part's joints, bodies and colliders go at once, so it stands on the figure again.
    void dropPhysics(SceneObject& part);
    Routine getUp(float seconds);
    // A limp body's parts all fly at this velocity, tumbling along it.
    void throwLimbs(const Vec3& velocity);
    bool limbsAtRest() const;

    // CombatCharacterCover.cpp
    void updateCover();
    bool tryTakeCover();
    CoverObject* findCoverToTake() const;
    void declineCover();
    void forgetDeclinedCover();
    void enterCover(CoverObject& c);
    void leaveCover();
    void findAdjacentCovers();
    void updateCornerState();
    float alongCover(const CoverObject& c, const Vec3& p) const;
    Vec3 coverVelocity(float dt);

    // CombatCharacterMotion.cpp
    void setupBody();
    void updateGround();
    void updateHeight(float dt);
    void updateMovement(float dt);
    void updateFacing(float dt);
    void applyVelocity(const Vec3& v, float dt);
    void updateJump();
    CoverObject* lowCoverAhead() const;
    Routine vault(Ref<CoverObject> over);
    bool bodyIsKinematic() const;
    // Held (dead, or limp on the ground): the body still and kinematic, and bullets and walkers
    // pass through its capsule; released, it stands and walks on physics again.
    void holdBody(bool held);
    void buildFigure();

    // CombatCharacterLimbs.cpp
    void buildLimbs(SceneObject& figure, Color trousers, Color sleeve, Color skin);
    void poseLimbs(float dt);
    void relaxArms();
    void placeArms(const KitGun* held);
    void limpLimbs(RigidBody& torso);
    void stiffenLimbs();

    Intents _in;
    // The parts of a figure built by the character, posed for crouching and walking.
    std::array<ObjectRef, 4> _builtLegs; // thigh and shin, left then right
    ObjectRef _builtTorso;
    ObjectRef _builtHead;
    // Upper arm and forearm, left then right.
    std::array<ObjectRef, 4> _builtArms;
    float _gunRaise = 0.0f;
    float _walkPhase = 0.0f;         // radians through the walk cycle that swings empty hands
    float _walkSwing = 0.0f;         // 0 standing to 1 walking at full speed
    Quat _figureUpright{1, 0, 0, 0}; // the figure's pose before it fell
    RoutineId _falling;
    Ref<RigidBody> _body;
    Ref<CapsuleCollider> _capsule;
    std::vector<Ref<KitGun>> _guns;
    bool _alive = true;
    bool _carried = false;
    int _weapon = 0;
    int _nextWeapon = 0;
    float _changeTimer = 0.0f;
    bool _grounded = true;
    bool _crouching = false;
    bool _moving = false;
    bool _vaulting = false;
    bool _ragdoll = false;
    bool _knockedDown = false;
    Vec3 _lastHitPush{0.0f}; // direction the last shot pushed, world
    float _height = 2.0f;
    float _yaw = 0.0f;

    Ref<CoverObject> _cover;
    Ref<CoverObject> _leftAdjacent;
    Ref<CoverObject> _rightAdjacent;
    Ref<CoverObject> _declined; // left on purpose; standing by it does not take it again
    bool _tallCover = false;
    int _coverDirection = 1;
    bool _nearLeft = false;
    bool _nearRight = false;
    bool _aimingBack = false;
    bool _cornerAiming = false;
    int _peekSide = 0;
    float _pushOutTime = 0.0f;

    bool _zoomed = false;
    bool _aiming = false;
    bool _intendingToAim = false;
    bool _precise = false;
    float _aimTime = 0.0f;
    float _recoil = 0.0f;
    Vec3 _lookTarget{0.0f};
    Vec3 _fireTarget{0.0f};
    bool _hasLookTarget = false;
    bool _hasFireTarget = false;
    std::optional<Vec3> _fireFrom;
    Vec3 _gunDirection{0, 0, 1};
    Vec3 _velocity{0.0f};
};
} // namespace bt
