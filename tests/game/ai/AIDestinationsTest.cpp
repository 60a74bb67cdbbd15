// The planners on small fixtures: the cover search's filters, friends' spacing, the open approach
// and the retreat. The player stands where the enemy is; soldiers face away so they only plan.
#include "SoldierScene.h"

#include "engine/navigation/NavAgent.h"

#include <cmath>

namespace game::test
{
namespace
{
using namespace bt;

class Destinations : public SoldierScene
{
protected:
    void fresh()
    {
        world.reset();
        world = std::make_unique<World>();
        Random::seed(7);
    }
    // A situation seen from the soldier, which stands where it stands; covers by name or none.
    AISituation from(const std::string& name, const std::string& heldCover = "")
    {
        AISituation s;
        s.CurrentPosition = object("/" + name).transform().position();
        s.EnemyPosition = object("/Player").transform().position();
        if (!heldCover.empty())
        {
            s.CurrentCover = Ref<CoverObject>(&component<CoverObject>("/" + heldCover));
        }
        return s;
    }
    std::string chosen(const AISituation& s)
    {
        const CoverObject* c = s.TargetCover.get();
        return c ? c->object().name() : "none";
    }
};

TEST_F(Destinations, CoverSearchFilters)
{
    struct Row
    {
        const char* what;
        float soldierZ;
        bool inCover;
        float health;
        float candidateZ;
        bool taken;
    };
    // Enemy at the origin; the soldier and the candidate on the +Z axis, covers facing the enemy.
    const Row rows[] = {
        {"in cover: a cover 2.5 m away is too near", 20, true, 100, 17, false},
        {"in cover: 7.5 m away and nearer to the enemy", 20, true, 100, 12, true},
        {"in cover: farther from the enemy", 20, true, 100, 25, false},
        {"hurt, in cover: farther from the enemy", 20, true, 30, 25, true},
        {"hurt, in cover: nearer to the enemy", 20, true, 30, 12, false},
        {"in cover: 32 m away is beyond the switch distance", 45, true, 100, 12, false},
        {"out of cover: 32 m away is within reach", 45, false, 100, 12, true},
        {"less than 6 m from the enemy", 20, false, 100, 5, false},
    };
    for (const Row& row : rows)
    {
        fresh();
        // The cover it holds is only there when it holds one (it would be a candidate otherwise).
        const std::string held = row.inCover ? cover("Held", {0, 0, row.soldierZ + 1.0f}, {3, 1, 0.5f}) + "," : "";
        loadFight({0, 0, 0}, soldier("S", {0, 0, row.soldierZ}, 0.0f) + "," + held +
                                 cover("Candidate", {0, 0, row.candidateZ}, {3, 1, 0.5f}));
        step(2);
        health("S").Health = row.health;
        AISituation s = from("S", row.inCover ? "Held" : "");
        brain("S").updateCover(s, motor("S"), false);
        EXPECT_EQ(chosen(s), row.taken ? "Candidate" : "none") << row.what;
        EXPECT_EQ(s.IsNewCover, row.taken) << row.what;
        if (row.taken)
        {
            EXPECT_NEAR(s.TargetPosition.z, row.candidateZ + 0.25f + 0.3f, 0.01f) << "0.3 m off its face";
            EXPECT_FLOAT_EQ(s.TargetPosition.y, component<CoverObject>("/Candidate").bottom());
        }
        else
        {
            EXPECT_EQ(s.TargetPosition, s.CurrentPosition) << "no cover: stay";
        }
    }
}

TEST_F(Destinations, APathPassingNearTheEnemyIsRejectedUnlessTheSoldierIsNearItAlready)
{
    for (const float x : {-8.0f, -3.0f})
    {
        fresh();
        // The cover's forward points from it toward the enemy at the origin.
        loadFight({0, 0, 0}, soldier("S", {x, 0, 3}, 180.0f) + "," + cover("Across", {8, 0, 4}, {3, 1, 0.5f}, 242.0f));
        step(2);
        AISituation s = from("S");
        brain("S").updateCover(s, motor("S"), false);
        EXPECT_EQ(chosen(s), x < -5.0f ? "none" : "Across") << "soldier at x " << x;
    }
}

TEST_F(Destinations, FriendsHeadingForTheSameSpotSlideApart)
{
    for (const float width : {10.0f, 3.0f})
    {
        fresh();
        loadFight({0, 0, 0}, soldier("S", {0, 0, 20}, 0.0f) + "," + soldier("Friend", {1, 0, 20}, 0.0f) + "," +
                                 cover("Wall", {0, 0, 12}, {width, 1, 0.5f}));
        step(2);
        AISituation mine = from("Friend");
        mine.TargetPosition = {0, 0, 12.55f}; // the spot S would take
        brain("Friend").setState(AIState::takeCover, mine);
        AISituation s = from("S");
        brain("S").updateCover(s, motor("S"), false);
        if (width > 5.0f)
        {
            ASSERT_EQ(chosen(s), "Wall") << s.TargetPosition.x << " " << s.TargetPosition.z;
            // 0.5 m steps along the wall until more than 4 m from the friend's spot (which way
            // depends on the side the soldier stands, here dead centre).
            const float apart = std::fabs(s.TargetPosition.x);
            EXPECT_GT(apart, 4.0f);
            EXPECT_LE(apart, 4.51f);
            EXPECT_NEAR(std::fmod(apart + 0.001f, 0.5f), 0.0f, 0.01f);
            EXPECT_NEAR(s.TargetPosition.z, 12.55f, 0.01f);
        }
        else
        {
            EXPECT_EQ(chosen(s), "none") << "a narrow wall: slid off its front";
        }
    }
}

TEST_F(Destinations, OfTwoAcceptableCoversTheNearerByPathIsTaken)
{
    // "Near" is the nearer in a straight line; a long wall puts it far away on foot.
    for (const bool walled : {false, true})
    {
        fresh();
        const std::string between = walled ? "," + wall("Between", {-2, 0, 20}, {0.5f, 3, 20}) : "";
        loadFight({0, 0, 0}, soldier("S", {0, 0, 20}, 0.0f) + "," + cover("Near", {-4, 0, 15}, {3, 1, 0.5f}) + "," +
                                 cover("Far", {6, 0, 13}, {3, 1, 0.5f}) + between);
        step(2);
        AISituation s = from("S");
        brain("S").updateCover(s, motor("S"), false);
        EXPECT_EQ(chosen(s), walled ? "Far" : "Near") << (walled ? "walled off" : "open ground");
    }
}

TEST_F(Destinations, TheFlankingPointLiesOnTheRingAwayFromTheThreatForEveryFacing)
{
    // The player hides behind a low cover whose forward points at the soldier (the threat).
    struct Row
    {
        const char* facing;
        float yaw;
    };
    const Row rows[] = {{"+Z", 0.0f}, {"+X", 90.0f}, {"-Z", 180.0f}, {"-X", 270.0f}};
    for (const Row& row : rows)
    {
        fresh();
        const float a = row.yaw * math::DEG2RAD;
        const Vec3 forward(std::sin(a), 0.0f, std::cos(a));
        const Vec3 enemy(0, 0, 0);
        loadFight(enemy, cover("Guard", enemy + forward * 0.8f, {3, 1, 0.5f}, row.yaw) + "," +
                             soldier("S", enemy + forward * 15.0f, row.yaw + 180.0f));
        step(3);
        CombatCharacter& player = motor("Player");
        ASSERT_NE(player.cover(), nullptr) << row.facing;
        ASSERT_EQ(player.cover()->object().name(), "Guard") << row.facing;
        AISituation s = from("S");
        brain("S").updateApproachCovered(s, player);
        const Vec3 off = s.TargetPosition - player.position();
        const float ring = glm::length(Vec3(off.x, 0.0f, off.z));
        EXPECT_NEAR(ring, brain("S").CharacterDistances.MinEnemy, 0.05f)
            << row.facing << ": on the ring, not on the enemy";
        EXPECT_LT(glm::dot(off, forward), -0.1f) << row.facing << ": behind the enemy, away from the threat";
        EXPECT_EQ(chosen(s), "none");
    }
}

TEST_F(Destinations, AFlankWithNoWayBehindTheEnemyClosesInOnTheRingInsteadOfOntoTheEnemy)
{
    // The player crouches in a nook: its low cover in front, tall walls at the sides and back, so
    // no point behind it shows the player. The soldier 15 m in front must not head for the
    // player's own position (it would end up firing from inside the player's body).
    const Vec3 enemy(0, 0, 0);
    loadFight(enemy, cover("Guard", {0, 0, 0.8f}, {3, 1, 0.5f}, 0.0f) + "," +
                         wall("Left", {-1.75f, 0, -0.35f}, {0.5f, 2.5f, 2.8f}) + "," +
                         wall("Right", {1.75f, 0, -0.35f}, {0.5f, 2.5f, 2.8f}) + "," +
                         wall("Back", {0, 0, -1.75f}, {4, 2.5f, 0.5f}) + "," + soldier("S", {0, 0, 15}, 180.0f));
    step(3);
    CombatCharacter& player = motor("Player");
    ASSERT_NE(player.cover(), nullptr);
    AISituation s = from("S");
    brain("S").updateApproachCovered(s, player);
    const Vec3 off = s.TargetPosition - player.position();
    const float ring = glm::length(Vec3(off.x, 0.0f, off.z));
    const AICharacterDistanceSettings& d = brain("S").CharacterDistances;
    EXPECT_GE(ring, d.MinEnemy) << "not onto the enemy";
    EXPECT_LE(ring, d.MaxWalkingFight + 0.5f) << "at fighting distance";
    EXPECT_GT(off.z, 0.0f) << "the near side of the ring, the way the soldier comes";
    EXPECT_EQ(chosen(s), "none");
}

TEST_F(Destinations, OpenApproachStopsAtTheFirstSpotFromWhichTheEnemyShows)
{
    struct Row
    {
        const char* what;
        float blockAt; // a sight-blocking panel on the line (0: none); it is not on the walkable map
        float expectedZ;
    };
    const Row rows[] = {{"6 m short", 0, 14}, {"then 2 m short", 15, 18}, {"then the enemy's place", 19, 20}};
    for (const Row& row : rows)
    {
        fresh();
        std::string panel;
        if (row.blockAt > 0.0f)
        {
            panel = R"(, {"name": "Panel", "position": [0, 1.5, )" + std::to_string(row.blockAt) +
                    R"(], "scale": [3, 3, 0.2], "components": [{"type": "BoxCollider"}]})";
        }
        loadFight({0, 0, 20}, soldier("S", {0, 0, 0}, 180.0f) + panel);
        step(2);
        AISituation s = from("S");
        brain("S").updateApproachFree(s, component<NavAgent>("/S"));
        EXPECT_NEAR(s.TargetPosition.z, row.expectedZ, 0.1f) << row.what;
        EXPECT_NEAR(s.TargetPosition.x, 0.0f, 0.1f) << row.what;
        EXPECT_EQ(chosen(s), "none");
    }
}

TEST_F(Destinations, RetreatHeadsFortyMetresFromTheEnemyOnTheFarSide)
{
    loadFight({3, 0, 4}, soldier("S", {0, 0, 0}, 0.0f));
    step(2);
    AISituation s = from("S");
    brain("S").updateRetreat(s, component<NavAgent>("/S"));
    const Vec3 enemy(3, 0, 4);
    const Vec3 away = math::normalized(s.CurrentPosition - enemy);
    EXPECT_NEAR(glm::length(s.TargetPosition - enemy), 40.0f, 0.05f);
    EXPECT_GT(glm::dot(s.TargetPosition - enemy, away), 39.9f) << "straight away, past the soldier";
}
} // namespace
} // namespace game::test
