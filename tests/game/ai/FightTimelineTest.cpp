// A whole fight, headless: a squad against a player who stands in the open, then hides behind a
// wall. Printed as a timeline so a failure shows what the soldiers did.
#include "SoldierScene.h"

#include <iostream>
#include <map>
#include <sstream>

namespace game::test
{
namespace
{
using namespace bt;

// watch() can be called several times in one test. The flags and the timeline carry over between
// calls, so the checks at the end cover the whole fight and not just its last part.
class FightTimeline : public SoldierScene
{
protected:
    // The flags are only ever switched on, so a state held for a single frame is still remembered
    // at the end.
    struct Seen
    {
        bool aware = false;
        // Set by hideInCover, which means the soldier has got to a cover; takeCover, the walk
        // there, does not count.
        bool tookCover = false;
        bool fired = false;
        bool reloaded = false;
        bool flanked = false;
        bool approachedInTheOpen = false;
        bool retreated = false;
        // Starts at none, so the first real state a soldier enters is written to the timeline as
        // well.
        AIState last = AIState::none;
    };
    std::map<std::string, Seen> seen;
    std::ostringstream timeline;

    void watch(float seconds, const std::vector<std::string>& squad)
    {
        // Counts simulated time in frames of 1/60 s, so 15 seconds is about 900 steps; rounding in
        // the float sum can shift that by a frame.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            step();
            for (const std::string& name : squad)
            {
                AIController& b = brain(name);
                // The first lookup creates the entry with all flags off.
                Seen& s = seen[name];
                s.aware = s.aware || b.IsAware();
                s.tookCover = s.tookCover || b.state() == AIState::hideInCover;
                s.fired = s.fired || b.state() == AIState::fireInCover;
                s.reloaded = s.reloaded || b.state() == AIState::reloadInCover;
                // The same approach state counts as flanking or as an open approach depending on
                // whether the enemy is in cover in that frame.
                s.flanked = s.flanked || (b.state() == AIState::approach && b.situation().IsEnemyInCover);
                s.approachedInTheOpen =
                    s.approachedInTheOpen || (b.state() == AIState::approach && !b.situation().IsEnemyInCover);
                s.retreated = s.retreated || b.state() == AIState::retreat;
                // Only changes of state are logged, otherwise each soldier would add a line per
                // frame.
                if (b.state() != s.last)
                {
                    const Vec3 p = object("/" + name).transform().position();
                    timeline << world->time().time << "s " << name << " " << stateName(s.last) << " -> "
                             << stateName(b.state()) << " at (" << p.x << ", " << p.z << "), player health "
                             << health("Player").Health << "\n";
                    s.last = b.state();
                }
            }
        }
    }
};

TEST_F(FightTimeline, SoldiersNoticeTakeCoverFireInBurstsReloadFlankApproachAndRetreat)
{
    // These names serve as object names in the scene, as paths for brain() and as keys of the map,
    // so they must match the names given to loadFight().
    const std::vector<std::string> squad = {"Rifleman 1", "Rifleman 2", "Flanker", "Retreater"};
    loadFight({0, 0, 0}, soldier("Rifleman 1", {-4, 0, 16}) + "," + soldier("Rifleman 2", {4, 0, 17}) + "," +
                             soldier("Flanker", {0, 0, 19}, 180.0f, "flanker") + "," +
                             soldier("Retreater", {9, 0, 18}, 180.0f, "retreater") + "," +
                             cover("Low A", {-5, 0, 9}, {4, 1, 0.5f}) + "," + cover("Low B", {5, 0, 10}, {4, 1, 0.5f}) +
                             "," + cover("Tall C", {-10, 0, 12}, {3, 2.8f, 0.6f}) + "," +
                             cover("Player wall", {-6, 0, 1.2f}, {3, 2.8f, 0.5f}, 0.0f));
    // A tough player, so the fight lasts long enough to see the whole repertoire.
    health("Player").Health = health("Player").MaxHealth = 1000.0f;
    watch(15.0f, squad);
    // Read before the player moves, so the later check on damage counts only what was dealt in the
    // open.
    const float healthInTheOpen = health("Player").Health;
    timeline << "-- the player hides behind its wall\n";
    // The wall is 0.5 m thick around z = 1.2, so its near face is at 0.95. At z = 0.5 the player
    // is 0.45 m from it, just more than its capsule radius of 0.35, with the wall between it and
    // the squad.
    motor("Player").placeAt({-6, 0, 0.5f});
    watch(15.0f, squad);
    timeline << "-- the retreater is badly hurt\n";
    const Vec3 player = object("/Player").transform().position();
    // Measured just before the damage, and from the same stored player point as the later
    // distance, so the difference comes from the retreater's own movement.
    const float before = glm::length(object("/Retreater").transform().position() - player);
    health("Retreater").Deal(65.0f);
    watch(8.0f, squad);
    const float after = glm::length(object("/Retreater").transform().position() - player);
    // Printed before the checks, so the log is complete even when one of them fails.
    std::cout << timeline.str();
    for (const std::string& name : squad)
    {
        const Vec3 p = object("/" + name).transform().position();
        const AISituation& s = brain(name).situation();
        std::cout << name << " " << stateName(brain(name).state()) << " at " << p.x << "," << p.z << " target "
                  << s.TargetPosition.x << "," << s.TargetPosition.z << " good " << s.IsTargetCoverGood << " see "
                  << s.CanSeeFromTargetPosition << " enemyInCover " << s.IsEnemyInCover << "\n";
    }

    EXPECT_TRUE(motor("Player").isInCover());
    EXPECT_LT(healthInTheOpen, 1000.0f) << "the soldiers hit the player in the open";
    for (const std::string& name : squad)
    {
        EXPECT_TRUE(seen[name].aware) << name;
    }
    // Either rifleman will do here, because which of the two gets to a cover, fires or reloads
    // depends on how the fight goes.
    EXPECT_TRUE(seen["Rifleman 1"].tookCover || seen["Rifleman 2"].tookCover);
    EXPECT_TRUE(seen["Rifleman 1"].fired || seen["Rifleman 2"].fired);
    EXPECT_TRUE(seen["Rifleman 1"].reloaded || seen["Rifleman 2"].reloaded);
    EXPECT_TRUE(seen["Flanker"].approachedInTheOpen) << "the flanker walks up to a player in the open";
    EXPECT_TRUE(seen["Flanker"].flanked) << "the flanker circles a player in cover";
    EXPECT_TRUE(seen["Retreater"].retreated);
    EXPECT_GT(after, before + 10.0f) << "it falls back, away from the player";
}
} // namespace
} // namespace game::test
