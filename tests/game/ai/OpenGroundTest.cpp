// Soldiers on open ground: one that finds no cover at all, and one that walks up to an enemy in
// the open. Both must get somewhere and then stand still, not re-plan or shuffle every frame.
#include "SoldierScene.h"

namespace game::test
{
namespace
{
using namespace bt;

class OpenGround : public SoldierScene
{
protected:
    // Distance walked on the ground plane over `seconds`, frame by frame.
    float walk(const std::string& name, float seconds)
    {
        float walked = 0.0f;
        Vec3 last = object("/" + name).transform().position();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
        {
            step();
            const Vec3 now = object("/" + name).transform().position();
            walked += glm::length(Vec3(now.x - last.x, 0.0f, now.z - last.z));
            last = now;
        }
        return walked;
    }
    float groundDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }
};

TEST_F(OpenGround, ASoldierWithNoCoverRetriesNowAndThenAndWalksUpToTheEnemy)
{
    // No cover anywhere, and a plain wall hides the player from where the soldier starts.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 20}) + "," + wall("Wall", {0, 0, 10}, {8, 3, 0.5f}));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    step();
    brain("S").OnHit();
    const int decisionsBefore = brain("S").decisions();
    const int searchesBefore = brain("S").coverSearches();
    walk("S", 60.0f);

    const int decisions = brain("S").decisions() - decisionsBefore;
    const int searches = brain("S").coverSearches() - searchesBefore;
    // About one retry a second, not one every frame.
    EXPECT_LT(decisions, 150) << "decisions in 60 s";
    EXPECT_LT(searches, 150) << "cover searches in 60 s";
    EXPECT_GT(searches, 30) << "it keeps looking for a cover now and then";
    const Vec3 at = object("/S").transform().position();
    EXPECT_LT(glm::length(at), 12.0f) << "it came round the wall toward the player, now at " << at.x << "," << at.z;
    EXPECT_TRUE(brain("S").isInSight(at, object("/Player"), 9999.0f)) << "and stands where it sees the player";
}

TEST_F(OpenGround, AHurtSoldierWhoseCoverSearchFailsDoesNotStandAimingAtItsOwnFeet)
{
    loadFight({0, 0, 0}, soldier("S", {0, 0, 20}) + "," + cover("Near", {0, 0, 12}, {3, 1, 0.5f}));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    step();
    brain("S").OnHit();
    run(1.0f);
    ASSERT_EQ(brain("S").situation().TargetCover.get(), &component<CoverObject>("/Near")) << "on its way there";
    // Hurt on the way, and the player steps aside: from the cover the angle is now too wide (66
    // degrees), though not from where the soldier stands, so its one search finds nothing.
    health("S").Health = 30.0f;
    motor("Player").placeAt({-10, 0, 8});
    const int decisionsBefore = brain("S").decisions();
    const int searchesBefore = brain("S").coverSearches();
    run(10.0f);

    EXPECT_LT(brain("S").decisions() - decisionsBefore, 40) << "decisions in 10 s";
    EXPECT_GE(brain("S").coverSearches() - searchesBefore, 5) << "it looks for a cover again now and then";
    const AISituation& s = brain("S").situation();
    const bool walksToItself = brain("S").state() == AIState::takeCover && !s.CurrentCover &&
                               groundDistance(s.TargetPosition, object("/S").transform().position()) < 0.1f;
    EXPECT_FALSE(walksToItself) << "a walk to a cover that ends where it stands";
}

TEST_F(OpenGround, ACoverChosenWithoutSightOfTheHiddenPlayerIsWalkedToNotSearchedForEveryFrame)
{
    // The player crouches behind a waist-high wall, hidden from every cover; the soldier's only
    // cover, 8 m ahead, comes from the search's pass that does not ask to see the player.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 20}) + "," + cover("Guard", {0, 0, 0.7f}, {4, 1, 0.5f}, 0.0f) + "," +
                             cover("Ahead", {3, 0, 11.5f}, {3, 1, 0.5f}));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    for (int i = 0; i < 30; ++i)
    {
        motor("Player").inputCrouch();
        step();
    }
    brain("S").OnHit();
    const int searchesBefore = brain("S").coverSearches();
    const CoverObject* ahead = &component<CoverObject>("/Ahead");
    float walked = 0.0f;
    bool reached = false;
    Vec3 last = object("/S").transform().position();
    for (int i = 0; i < 5 * 60; ++i)
    {
        motor("Player").inputCrouch();
        step();
        const Vec3 now = object("/S").transform().position();
        walked += groundDistance(now, last);
        last = now;
        reached = reached || motor("S").cover() == ahead;
    }
    EXPECT_LT(brain("S").coverSearches() - searchesBefore, 20) << "cover searches in 5 s";
    EXPECT_GT(walked, 6.0f) << "it left its spot";
    EXPECT_TRUE(reached) << "and got to the cover ahead";
}

TEST_F(OpenGround, TheOpenApproachArrivesAndStays)
{
    // The flanker walks up in the open to about 6 m from a player it sees.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 18}, 180.0f, "flanker"));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    const float walked = walk("S", 60.0f);

    const AIController& b = brain("S");
    ASSERT_EQ(stateName(b.state()), stateName(AIState::approach));
    const Vec3 at = object("/S").transform().position();
    EXPECT_LT(groundDistance(at, b.situation().TargetPosition), 0.06f) << "arrived";
    EXPECT_NEAR(groundDistance(at, {0, 0, 0}), 6.0f, 0.5f);
    EXPECT_LT(walked, 12.0f + 1.5f) << "12 m to walk, not to and fro";
}
} // namespace
} // namespace game::test
