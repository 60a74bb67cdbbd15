// The enemy soldier's brain. Every frame it refreshes its awareness, aims at its enemy, decides
// whether to pull the trigger, keeps its state machine up to date and steers its character along a
// navigation path. It never moves the body itself: it sets intents on its CombatCharacter and the
// kit carries them out. Needs a CombatCharacter, a CharacterHealth and a NavAgent beside it.
#pragma once

#include "engine/core/Core.h"
#include "engine/navigation/NavPath.h"
#include "engine/physics/RaycastHit.h"
#include "game/ai/AISettings.h"
#include "game/ai/AISituation.h"
#include "kits/shooter/CharacterBrain.h"
#include "kits/shooter/CharacterRecord.h"

#include <vector>

namespace bt
{
class Collider;
class CombatCharacter;
class KitGun;
class NavAgent;
} // namespace bt

namespace game
{
class AIController : public bt::CharacterBrain
{
    BT_COMPONENT(AIController, bt::CharacterBrain)
public:
    static void describe(bt::TypeBuilder<AIController>& t);
    AIController();

    AIBehaviourSettings Behaviour = AIBehaviourSettings::Default();
    AIFightingSettings Fighting = AIFightingSettings::Default();
    AICharacterDistanceSettings CharacterDistances = AICharacterDistanceSettings::Default();
    AICoverSettings Cover = AICoverSettings::Default();
    AIViewSettings View = AIViewSettings::Default();
    AIBurstSettings WalkingBursts = AIBurstSettings::Default();
    AICoverBurstSettings CoveredApproachBursts = AICoverBurstSettings::DefaultApproach();
    AICoverBurstSettings CoveredFightingBursts = AICoverBurstSettings::DefaultCovered();

    // How far beyond a tall cover's corner the soldier shoots and looks from.
    static constexpr float _tallCoverAimOffset = 0.25f;

    bool IsAware() const { return _isAware; }
    bool isAware() const override { return _isAware; }

    // ---- what the brain is doing, for the health bars, the debug view and tests
    AIState state() const { return _state; }
    float stateTime() const { return _stateTime; }
    const AISituation& situation() const { return _situation; }
    bt::SceneObject* enemy() const { return _enemy.get(); }
    int targetDirection() const { return _targetDirection; }
    bool isGettingAware() const { return _isGettingAware; }
    // The aim point last sampled from the enemy (what the smoothed aim follows).
    bt::Vec3 aimTarget() const { return _target; }

    // ---- state machine (AIStates.cpp)
    AIState calcState(const AISituation& situation, AIState current, float time) const;
    bool isStateStillValid(AIState state, float time, const AISituation& previous, const AISituation& next) const;
    void setState(AIState value, const AISituation& situation);
    void updateAgent(bt::NavAgent& agent, const bt::Vec3& value) const;

    // ---- perception (AIPerception.cpp)
    float characterHeight(const bt::SceneObject& obj) const;
    bt::Vec3 characterTop(const bt::SceneObject& obj) const;
    bt::Vec3 characterTop(const bt::Vec3& position, const bt::SceneObject& obj) const;
    bool isCrouching(const bt::SceneObject& obj) const;
    // Sight looks at a character's head and chest at the stance it has now. From where the soldier
    // stands it looks from its own eyes as they are; from any other point (a place to fire from)
    // from the eyes of the stance it fires in: standing, over a low cover or at a tall one's corner.
    bool isInSight(bt::SceneObject& enemy, float distance);
    bool isInSight(const bt::Vec3& origin, bt::SceneObject& enemy, float distance);
    bool isInSight(const bt::Vec3& origin, const bt::Vec3& target, bt::SceneObject& enemy, float maxDistance);
    // The point of the target that the last sight test found clear.
    bt::Vec3 lastSeenPoint() const { return _seenPoint; }
    static float distanceToSegment(const bt::Vec3& point, const bt::Vec3& p0, const bt::Vec3& p1);
    bool isGoodAngle(const bt::CoverObject& cover, const bt::Vec3& positionOnCover, const bt::Vec3& enemy,
                     bool isTall) const;
    bool isPositionTooCloseToFriends(const bt::Vec3& position) const;
    bool isPossibleFriendlyFire() const;
    void updateFriendAwareness();
    bool updateEnemyAwareness(bt::CombatCharacter& enemyMotor, bool wasAware);
    void OnHit();
    void OnFriendHit(bt::ObjectRef friendObject);
    AISituation updateSituation(const AISituation& previous);

    // ---- destinations (AIDestinations.cpp)
    void updateCover(AISituation& situation, bt::CombatCharacter& motor, bool isDoingAgainButIgnoringSighting);
    void updateApproachCovered(AISituation& situation, bt::CombatCharacter& enemyMotor);
    void updateApproachFree(AISituation& situation, bt::NavAgent& agent);
    void updateRetreat(AISituation& situation, bt::NavAgent& agent);

    // Cost figures, for the benchmark and the debug view: sight rays cast in the last update,
    // in all updates, and the duration of the last cover search (both of its passes).
    int sightRaysCast() const { return _raysCast; }
    static int totalSightRays() { return _totalRays; }
    double lastCoverSearchSeconds() const { return _coverSearchSeconds; }
    int coverSearches() const { return _coverSearches; }
    // State decisions made so far (each call of setState).
    int decisions() const { return _decisions; }

    void onCreate() override;
    void onUpdate() override;

private:
    // AIController.cpp: the steps of the frame update.
    bool prepare(bt::NavAgent& agent, bt::CombatCharacter*& motor);
    void chooseEnemy();
    bt::Vec3 aimPoint(const bt::CombatCharacter& enemyMotor) const;
    void updateAim(const bt::CombatCharacter& motor, const bt::Vec3& p, bool wasAware, float dt);
    void updateWeapon(bt::CombatCharacter& motor);
    void updateTargets(bt::CombatCharacter& motor, const bt::Vec3& p);
    void updateFiring(bt::CombatCharacter& motor);
    void decide(bt::CombatCharacter& motor, bt::CombatCharacter& enemyMotor, bt::NavAgent& agent);
    void updateMovement(bt::CombatCharacter& motor, bt::NavAgent& agent);
    const AICoverBurstSettings& bursts() const;
    bool isTallFor(const bt::CoverObject& cover) const;
    // AIPerception.cpp: sight from a given eye point (with the enemy's cover corners), to a
    // character's parts at one spot, and along one ray.
    bool seesFrom(const bt::Vec3& eye, bt::SceneObject& enemy, float distance);
    bool seesParts(const bt::Vec3& eye, const bt::Vec3& target, bt::SceneObject& enemy, float maxDistance);
    bool sightRay(const bt::Vec3& eye, const bt::Vec3& aim, bt::SceneObject& enemy, float maxDistance);
    float eyeHeightNow() const;
    float firingEyeHeight() const;
    // AIController.cpp: where the fire decision looks from (the soldier, or its tall cover's
    // corner), and the point to aim at: the usual one when clear, else the part of the enemy seen.
    bt::Vec3 firingOrigin(const bt::CombatCharacter& motor) const;
    bt::Vec3 aimablePoint(const bt::CombatCharacter& motor, const bt::Vec3& p);
    // Whether the enemy shows from the gun's muzzle, where the shot starts.
    bool isMuzzleClear(const bt::CombatCharacter& motor);
    // Whether a friend stands anywhere in the cone this frame's shot may take (spread, scatter,
    // recoil and the gun still swinging), or the gun's aim ray meets one.
    bool isFriendInShotCone(const bt::CombatCharacter& motor, const bt::KitGun& gun) const;
    bt::CombatCharacter* ownMotor() const;
    bool isAlive() const;
    float ownHealth() const;
    // AIStates.cpp: the entry action of a decided state, and the fight in the open while a
    // failed cover search waits to be tried again.
    void enterState(AIState before, bt::CombatCharacter& motor, bt::CombatCharacter& enemyMotor, bt::NavAgent& agent);
    bool isStayingAtCover() const;
    void fightWithoutCover(bt::CombatCharacter& enemyMotor, bt::NavAgent& agent);
    void approachInTheOpen(bt::CombatCharacter& enemyMotor, bt::NavAgent& agent);
    // AIDestinations.cpp: the nearest point on foot of the ring at fighting distance round the
    // enemy, for a flank that finds no way behind it; false when none can be reached.
    bool closeInOnRing(const AISituation& situation, bt::SceneObject& enemyObject, bt::Vec3& out);
    // AIDestinations.cpp: one pass of the cover search, timed by updateCover.
    void searchCover(AISituation& situation, bt::CombatCharacter& motor, bool isDoingAgainButIgnoringSighting);
    // AIDebugView.cpp
    void drawDebugView() const;

    bool _isAware = false;
    bt::Vec3 _target{0.0f};
    bt::Vec3 _currentTarget{0.0f};
    int32_t _targetDirection = 0;
    float _targetDelay = 0.0f;
    bt::ObjectRef _enemy;
    float _reaction = 0.0f;
    bool _isGettingAware = false;
    AIState _state = AIState::none;
    AISituation _situation;
    float _stateTime = 0.0f;
    std::vector<bt::RaycastHit> _hits;
    float _walkingBurstWait = 0.0f;
    bt::Transform* m_Transform = nullptr;
    bt::Vec3 _seenPoint{0.0f};

    // Scratch kept between frames so the hot paths allocate nothing.
    bt::CharacterRecord _self;
    std::vector<bt::Ref<bt::Collider>> _overlaps;
    bt::NavPath _path;
    struct Candidate
    {
        bt::Vec3 position;
        bool accepted;
    };
    std::vector<Candidate> _candidates; // filled only while the debug view is on
    struct SightRay
    {
        bt::Vec3 from;
        bt::Vec3 to;
        bool clear;
    };
    std::vector<SightRay> _sightRays; // this frame's, only while the debug view is on
    int _raysCast = 0;
    double _coverSearchSeconds = 0.0;
    int _coverSearches = 0;
    int _decisions = 0;
    bool _sightedCoverOnly = false; // this search skips the pass that ignores sight
    static inline int _totalRays = 0;
};
} // namespace game
