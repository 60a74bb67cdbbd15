// Gunfire in the city as the player meets it in "freeRide2": twenty rounds fired into a crowd on the
// sidewalk kill the people they strike (ragdolls, removed as the run-over dead are) and send the rest
// near the line of fire running along the sidewalk for a few seconds before they wander again; a
// car's blast sends those within 50 m running; and neither the soldiers nor the player's auto-aim
// ever take a pedestrian for a target, however close one stands.
#include "engine/content/Template.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIController.h"
#include "game/cameras/ThirdPersonCamera.h"
#include "game/population/AICharacterControl.h"
#include "game/population/CrowdAlarm.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/shooter/ShotReports.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr int SECOND = 60;
constexpr float WALK_AT_MOST = 1.6f; // m/s: a pedestrian's pace is 1.3
constexpr float RUN_AT_LEAST = 2.5f;

bt::Vec3 flat(bt::Vec3 v) { return {v.x, 0.0f, v.z}; }

// Pedestrians followed frame by frame: how far each went, and where it stood at each mark.
struct Tracks
{
    std::map<const bt::SceneObject*, float> walked;
    std::map<const bt::SceneObject*, bt::Vec3> last;

    void step(const std::vector<bt::ObjectRef>& people)
    {
        for (const bt::ObjectRef& p : people)
        {
            if (p && p->getComponent<AICharacterControl>())
            {
                const bt::Vec3 at = p->transform().position();
                auto [it, fresh] = last.try_emplace(p.get(), at);
                walked[p.get()] += fresh ? 0.0f : glm::length(flat(at - it->second));
                it->second = at;
            }
        }
    }
    float speed(const bt::SceneObject* p, float seconds) const
    {
        auto it = walked.find(p);
        return it == walked.end() ? 0.0f : it->second / seconds;
    }
};

struct GunfireScene
{
    bt::World world;
    std::vector<bt::ShotReport> shots;
    bt::SceneObject* player = nullptr;

    bool load(bool withSquads)
    {
        if (!(withSquads ? test::loadCity(world) : test::loadCityWithoutSquads(world)))
        {
            return false;
        }
        world.frame(DT); // the spawner fills the city
        player = world.findPath("/Player");
        bt::ShotReports::of(world).listen([this](const bt::ShotReport& s) { shots.push_back(s); });
        return player != nullptr;
    }

    void frames(int n)
    {
        for (int f = 0; f < n; ++f)
        {
            world.frame(DT);
        }
    }

    // A pedestrian of the city's own looks, standing on the walkable point nearest `near`.
    bt::ObjectRef placePedestrian(const bt::Vec3& near, int look)
    {
        bt::Vec3 at;
        EXPECT_TRUE(bt::NavMesh::get().samplePosition(near, at, 3.0f, 1)) << "no sidewalk at " << near.z;
        std::string error;
        const bt::TemplateRef t = bt::Templates::find("people/walker_" + std::to_string(look % 6), error);
        EXPECT_TRUE(t) << error;
        bt::SceneObject* p = t ? bt::instantiate(t, at, bt::Quat(1, 0, 0, 0)) : nullptr;
        return p ? p->ref() : bt::ObjectRef();
    }

    ThirdPersonCamera& camera() { return *world.findObjectOfType<ThirdPersonCamera>(); }
    bt::KitGun& gun() { return *player->getComponentInChildren<bt::KitGun>(); }

    // The mouse as a player moves it: this frame's turn toward the point, at most 4 degrees.
    // True once the view points at it.
    bool lookAt(const bt::Vec3& point)
    {
        const ThirdPersonCamera& cam = camera();
        const bt::Vec3 to = point - cam.transform().position();
        const float yaw = std::atan2(to.x, to.z) * bt::math::RAD2DEG;
        const float pitch = -std::atan2(to.y, glm::length(bt::Vec2(to.x, to.z))) * bt::math::RAD2DEG;
        const float dYaw = std::remainder(yaw - cam.Horizontal, 360.0f);
        const float dPitch = pitch - cam.Vertical;
        bt::InputKit::setAxis(this, "CnMouse X", std::clamp(dYaw, -4.0f, 4.0f) / cam.HorizontalRotateSpeed);
        bt::InputKit::setAxis(this, "CnMouse Y", -std::clamp(dPitch, -4.0f, 4.0f) / cam.VerticalRotateSpeed);
        return std::abs(dYaw) < 1.0f && std::abs(dPitch) < 1.0f;
    }
    void stopLooking()
    {
        bt::InputKit::setAxis(this, "CnMouse X", 0.0f);
        bt::InputKit::setAxis(this, "CnMouse Y", 0.0f);
    }
};

// A crowd of eight on the sidewalk 14 to 26 m ahead of the player, as it stands at the start.
std::vector<bt::ObjectRef> crowdAhead(GunfireScene& scene)
{
    std::vector<bt::ObjectRef> crowd;
    const bt::Vec2 spots[] = {{7.0f, 40}, {8.2f, 41.5f}, {7.6f, 43}, {6.8f, 45},
                              {8.4f, 46}, {7.2f, 48},    {8.0f, 50}, {7.4f, 52}};
    int look = 0;
    for (const bt::Vec2& s : spots)
    {
        crowd.push_back(scene.placePedestrian({s.x, 0.15f, s.y}, look++));
    }
    return crowd;
}

bool alive(const bt::ObjectRef& p) { return p && p->getComponent<AICharacterControl>(); }

// How far the point lies from the round's path.
float offPath(const bt::ShotReport& shot, const bt::Vec3& p)
{
    return glm::length(flat(p - CrowdAlarm::nearestOnSegment(shot.from, shot.to, p)));
}

TEST(CrowdGunfire, TwentyRoundsIntoACrowdKillThoseStruckAndTheRestRunOffThenWanderAgain)
{
    GunfireScene scene;
    ASSERT_TRUE(scene.load(false));
    const std::vector<bt::ObjectRef> crowd = crowdAhead(scene);
    scene.frames(2);

    // The player raises the rifle and sprays the crowd: the aim sweeps over where they stood, from
    // the nearest on, while the crowd is watched from the first round on.
    std::vector<bt::Vec3> spots;
    for (const bt::ObjectRef& p : crowd)
    {
        spots.push_back(p->transform().position() + bt::Vec3(0, 1.2f, 0));
    }
    const int before = scene.gun().shotCount();
    bt::InputKit::setButton("Zoom", true);
    Tracks volley;
    std::map<const bt::SceneObject*, bt::Vec3> atFirstShot;
    int volleyFrames = 0;
    for (int f = 0; f < 20 * SECOND && scene.gun().shotCount() - before < 20; ++f)
    {
        const int fired = scene.gun().shotCount() - before;
        const bool onIt = scene.lookAt(spots[static_cast<size_t>(fired / 3) % spots.size()]);
        bt::InputKit::setButton("Fire", onIt || fired > 0);
        scene.world.frame(DT);
        if (!scene.shots.empty() && atFirstShot.empty())
        {
            for (const bt::ObjectRef& p : crowd)
            {
                atFirstShot[p.get()] = p->transform().position();
            }
        }
        if (!scene.shots.empty())
        {
            volley.step(crowd);
            ++volleyFrames;
        }
    }
    bt::InputKit::setButton("Fire", false);
    bt::InputKit::setButton("Zoom", false);
    scene.stopLooking();
    ASSERT_EQ(scene.gun().shotCount() - before, 20) << "twenty rounds fired";

    // Those struck lie dead as ragdolls: nobody struck walks on.
    std::vector<bt::ObjectRef> dead;
    for (const bt::ObjectRef& p : crowd)
    {
        const bool struck = std::any_of(scene.shots.begin(), scene.shots.end(),
                                        [&p](const bt::ShotReport& s) { return s.hit.get() == p.get(); });
        if (!struck)
        {
            continue;
        }
        EXPECT_FALSE(alive(p)) << p->name() << " was shot and walks on";
        for (const bt::RigidBody* bone :
             p->transform().find("Figure")->object().getComponentsInChildren<bt::RigidBody>())
        {
            EXPECT_FALSE(bone->isKinematic()) << p->name() << " falls as a ragdoll";
        }
        dead.push_back(p);
    }
    EXPECT_GE(dead.size(), 2u) << "rounds sprayed into a crowd 15 m off strike people";

    // The rest ran from the first round on, away from its line, at a run.
    const bt::ShotReport first = scene.shots.front();
    std::vector<bt::ObjectRef> ran;
    for (const bt::ObjectRef& p : crowd)
    {
        if (!alive(p))
        {
            continue;
        }
        ran.push_back(p);
        const float seconds = static_cast<float>(volleyFrames) * DT;
        EXPECT_GT(volley.speed(p.get(), seconds), RUN_AT_LEAST) << p->name() << " runs";
        EXPECT_GT(offPath(first, p->transform().position()), offPath(first, atFirstShot[p.get()]) + 4.0f)
            << p->name() << " runs away from the line of fire";
    }
    EXPECT_GE(ran.size(), 3u);

    // A few seconds after the last round they walk again, wandering at their own pace.
    scene.frames(7 * SECOND);
    Tracks later;
    for (int f = 0; f < 2 * SECOND; ++f)
    {
        scene.world.frame(DT);
        later.step(ran);
    }
    int wandering = 0;
    for (const bt::ObjectRef& p : ran)
    {
        ASSERT_TRUE(alive(p));
        EXPECT_LT(later.speed(p.get(), 2.0f), WALK_AT_MOST) << p->name() << " walks again";
        wandering += later.speed(p.get(), 2.0f) > 0.5f ? 1 : 0;
    }
    EXPECT_GE(wandering * 2, static_cast<int>(ran.size())) << "most are on their way somewhere";

    // The shot lie ten seconds, as the run-over dead do, then the city has their places back.
    scene.frames(2 * SECOND);
    for (const bt::ObjectRef& p : dead)
    {
        EXPECT_FALSE(p) << "a body is removed ten seconds after its death";
    }
    std::cout << dead.size() << " of " << crowd.size() << " killed by " << scene.shots.size() << " rounds, "
              << ran.size() << " ran, " << wandering << " wander again\n";
}
TEST(CrowdGunfire, ACarBlowingUpSendsThoseWithinFiftyMetresRunningAndLeavesTheFartherWalking)
{
    GunfireScene scene;
    ASSERT_TRUE(scene.load(false));
    // A car burns out on the centre road; people on both sidewalks, near it and farther down.
    const bt::Vec3 blast(0.0f, 0.5f, 70.0f);
    const bt::Vec3 nearSpots[] = {{7.5f, 0, 82}, {-7.5f, 0, 60}, {7.5f, 0, 100}, {-7.5f, 0, 105}};
    const bt::Vec3 farSpots[] = {{7.5f, 0, 128}, {-7.5f, 0, 135}, {7.5f, 0, 145}};
    std::vector<bt::ObjectRef> near, far;
    int look = 0;
    for (const bt::Vec3& at : nearSpots)
    {
        near.push_back(scene.placePedestrian(at, look++));
    }
    for (const bt::Vec3& at : farSpots)
    {
        far.push_back(scene.placePedestrian(at, look++));
    }
    scene.frames(2);
    std::map<const bt::SceneObject*, float> fromBlast;
    for (const bt::ObjectRef& p : near)
    {
        ASSERT_LT(glm::distance(flat(p->transform().position()), flat(blast)), CrowdAlarm::BLAST_HEARD - 5.0f);
        fromBlast[p.get()] = glm::distance(flat(p->transform().position()), flat(blast));
    }
    for (const bt::ObjectRef& p : far)
    {
        ASSERT_GT(glm::distance(flat(p->transform().position()), flat(blast)), CrowdAlarm::BLAST_HEARD + 5.0f);
    }

    std::string error;
    const bt::TemplateRef wreck = bt::Templates::find("wrecks/sedan", error);
    ASSERT_TRUE(wreck) << error;
    ASSERT_NE(bt::instantiate(wreck, blast, bt::Quat(1, 0, 0, 0)), nullptr);
    Tracks after;
    for (int f = 0; f < 3 * SECOND; ++f)
    {
        scene.world.frame(DT);
        after.step(near);
        after.step(far);
    }
    for (const bt::ObjectRef& p : near)
    {
        ASSERT_TRUE(alive(p));
        EXPECT_GT(after.speed(p.get(), 3.0f), RUN_AT_LEAST) << p->name() << " runs";
        EXPECT_GT(glm::distance(flat(p->transform().position()), flat(blast)), fromBlast[p.get()] + 6.0f)
            << p->name() << " runs away from the blast";
    }
    for (const bt::ObjectRef& p : far)
    {
        ASSERT_TRUE(alive(p));
        EXPECT_LT(after.speed(p.get(), 3.0f), WALK_AT_MOST) << p->name() << " walks on";
    }
}

// A pedestrian is nobody's target: not the auto-aim's, which snaps onto a soldier standing at the
// same spot a little off the crosshair, and not the soldiers', who fight the player through a crowd.
TEST(CrowdGunfire, TheAutoAimSnapsOntoASoldierBesideTheCrosshairButNeverOntoAPedestrianThere)
{
    const struct
    {
        const char* look;
        bool picked;
    } cases[] = {{"soldiers/rifleman", true}, {"people/walker_2", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.look);
        GunfireScene scene;
        ASSERT_TRUE(scene.load(false));
        const ThirdPersonCamera& cam = scene.camera();
        // 12 m out, 8 degrees right of the aim: inside the auto-aim's cone, off its ray.
        const bt::Vec3 aim = flat(cam.transform().forward());
        const bt::Vec3 side = bt::math::angleAxis(8.0f, bt::math::up()) * bt::math::normalized(aim);
        bt::Vec3 spot;
        ASSERT_TRUE(
            bt::NavMesh::get().samplePosition(scene.player->transform().position() + side * 12.0f, spot, 3.0f, 1));
        std::string error;
        const bt::TemplateRef t = bt::Templates::find(c.look, error);
        ASSERT_TRUE(t) << error;
        bt::SceneObject* other = bt::instantiate(t, spot, bt::math::fromEuler(0, 180, 0));
        ASSERT_NE(other, nullptr);
        if (bt::NavAgent* agent = other->getComponent<bt::NavAgent>())
        {
            agent->setStopped(true); // it stands where it was put
        }
        bt::InputKit::setButton("Zoom", true);
        scene.frames(90); // the registry takes in a new character within a second
        bt::InputKit::setButton("Zoom", false);
        const bt::CombatCharacter& me = *scene.player->getComponent<bt::CombatCharacter>();
        const float miss = glm::distance(flat(me.fireTarget()), flat(other->transform().position()));
        EXPECT_EQ(miss < 1.0f, c.picked) << "the fire target lies " << miss << " m from it";
    }
}

TEST(CrowdGunfire, SoldiersFightingThePlayerThroughACrowdNeverTakeAPedestrianForTheirEnemy)
{
    GunfireScene scene;
    ASSERT_TRUE(scene.load(true));
    // The player walks into the park, where a squad waits; people stand between and about them.
    scene.player->transform().setPosition({-46.0f, 0.15f, 54.0f});
    std::vector<bt::ObjectRef> crowd;
    const bt::Vec3 spots[] = {{-46, 0, 47}, {-50, 0, 45}, {-42, 0, 46}, {-52, 0, 41}, {-40, 0, 42}, {-47, 0, 35}};
    int look = 0;
    for (const bt::Vec3& at : spots)
    {
        crowd.push_back(scene.placePedestrian(at, look++));
    }
    const bt::SceneObject* player = scene.player;
    int framesWithEnemy = 0, soldierRounds = 0, pedestrianEnemy = 0, pedestrianRecord = 0;
    for (int f = 0; f < 15 * SECOND; ++f)
    {
        scene.world.frame(DT);
        for (const AIController* soldier : scene.world.each<AIController>())
        {
            const bt::SceneObject* enemy = soldier->enemy();
            pedestrianEnemy +=
                enemy && (enemy->compareTag("Human") || enemy->getComponent<AICharacterControl>()) ? 1 : 0;
            framesWithEnemy += enemy == player ? 1 : 0;
        }
        for (const bt::CharacterRecord& r : bt::CharacterRegistry::get().records())
        {
            pedestrianRecord += r.object && r.object->compareTag("Human") ? 1 : 0;
        }
    }
    for (const bt::ShotReport& shot : scene.shots)
    {
        const bt::SceneObject* shooter = shot.shooter.get();
        soldierRounds += shooter && shooter->getComponent<AIController>() ? 1 : 0;
    }
    EXPECT_EQ(pedestrianEnemy, 0) << "frames in which a soldier's enemy was a pedestrian";
    EXPECT_EQ(pedestrianRecord, 0) << "a pedestrian among the combat characters";
    EXPECT_GT(framesWithEnemy, 0) << "the squad fights the player";
    EXPECT_GT(soldierRounds, 10) << "and fires at them";
    std::cout << soldierRounds << " rounds from the squad, " << framesWithEnemy << " soldier-frames on the player\n";
}
} // namespace
} // namespace game
