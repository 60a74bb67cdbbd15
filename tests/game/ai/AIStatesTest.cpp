// The state machine's two rule tables, row by row.
#include "SoldierScene.h"

namespace game::test
{
namespace
{
using namespace bt;

// The two decisions of the state machine are called directly, without stepping a frame: calcState
// picks the next state, and isStateStillValid tells whether the present one may go on. Each table
// row describes a situation in the short form of Sit, which make() turns into the AISituation the
// brain takes, using covers from the loaded scene. Rows share one brain, so its behaviour settings
// are put back to the defaults before a row changes them. The closing test reads default settings
// and needs no scene.
enum Cov
{
    NONE,
    A,
    B
};

// A situation in the words of the rules: where the soldier is and what it knows.
struct Sit
{
    // The defaults describe a settled fighter: in its target cover, which is good and shows the
    // enemy, gun ready, one burst fired. Rows name only what differs. Their designated
    // initializers must follow the order of these fields, so moving a field can stop the tables
    // from compiling.
    Cov current = A;
    Cov target = A;
    bool good = true;
    bool seen = true;
    bool retreating = false;
    bool gunReady = true;
    // Compared with the four bursts of the default covered fight: at 3 a peek is left, at 4 none.
    int bursts = 1;
    bool newCover = false;
    float enemyDistance = 20.0f; // from the soldier, and from its target position
};

class StateRules : public SoldierScene
{
protected:
    // The covers have to exist before a row is built, since coverRef looks them up by name. Where
    // the player and the soldier stand matters little, as make() writes its own positions into the
    // situation.
    void SetUp() override
    {
        loadFight({0, 0, -40}, cover("A", {0, 0, 0}, {3, 1, 0.5f}) + "," + cover("B", {6, 0, 0}, {3, 1, 0.5f}) + "," +
                                   soldier("S", {0, 0, 10}));
    }
    Ref<CoverObject> coverRef(Cov c)
    {
        // The same letter yields a reference to the same component, so equal letters for current
        // and target mean the soldier is in the cover it wants.
        return c == NONE ? Ref<CoverObject>() : Ref<CoverObject>(&component<CoverObject>(c == A ? "/A" : "/B"));
    }
    AISituation make(const Sit& s)
    {
        AISituation out;
        out.CurrentCover = coverRef(s.current);
        out.TargetCover = coverRef(s.target);
        out.IsTargetCoverGood = s.good;
        out.CanSeeFromTargetPosition = s.seen;
        out.IsRetreating = s.retreating;
        out.IsGunReady = s.gunReady;
        out.BurstCount = s.bursts;
        out.IsNewCover = s.newCover;
        out.EnemyPosition = {0, 0, 0};
        // With the enemy at the origin one number sets both distances. The soldier also stands on
        // its target position in every row, so whether it has arrived shows only in the cover
        // references.
        out.CurrentPosition = out.TargetPosition = {0, 0, s.enemyDistance};
        return out;
    }
};

struct CalcRow
{
    const char* what;
    Sit situation;
    AIState current;
    // Seconds already spent in the current state.
    float time;
    AIState expected;
    // Null leaves the default behaviour, in which covers are used for retreating, approaching and
    // fighting.
    void (*settings)(AIController&) = nullptr;
};

void noRetreatCovers(AIController& c) { c.Behaviour.IsRetreatingUsingCovers = false; }
void noApproachCovers(AIController& c) { c.Behaviour.IsApproachingUsingCovers = false; }
void noFightCovers(AIController& c) { c.Behaviour.IsFightingUsingCovers = false; }

TEST_F(StateRules, CalcStateTakesTheFirstMatchingRule)
{
    using S = AIState;
    // Several rows differ in one value to pin a limit or the order of the rules. A peek goes on at
    // 1.9 s and is over at 1.95 s; then 3 bursts lead back to hiding and 4 to taking cover. Hiding
    // lasts at 1.2 s and ends at 1.25 s. A bad cover sends a healthy soldier to takeCover but
    // leaves a hurt one in hideInCover, so the retreat rule comes before the check of the cover.
    const CalcRow rows[] = {
        {"hurt, retreating in the open", {.retreating = true}, S::hideInCover, 0, S::retreat, noRetreatCovers},
        {"hurt, with covers: stays with covers", {.retreating = true}, S::none, 0, S::hideInCover},
        {"approach not via covers", {}, S::hideInCover, 0, S::approach, noApproachCovers},
        {"without fighting covers, close to the enemy", {.enemyDistance = 11}, S::none, 0, S::approach, noFightCovers},
        {"without fighting covers, a new far cover",
         {.current = NONE, .newCover = true, .enemyDistance = 12},
         S::none,
         0,
         S::takeCover,
         noFightCovers},
        {"without fighting covers, the cover it holds", {.enemyDistance = 20}, S::none, 0, S::approach, noFightCovers},
        {"in no cover", {.current = NONE}, S::hideInCover, 0, S::takeCover},
        {"at another cover", {.current = B}, S::hideInCover, 0, S::takeCover},
        {"target cover not good", {.good = false}, S::hideInCover, 0, S::takeCover},
        {"enemy not visible from it", {.seen = false}, S::hideInCover, 0, S::takeCover},
        {"hurt: a bad cover does not matter", {.good = false, .retreating = true}, S::none, 0, S::hideInCover},
        {"gun not ready", {.gunReady = false}, S::fireInCover, 0, S::reloadInCover},
        {"peek not over", {}, S::fireInCover, 1.9f, S::fireInCover},
        {"peek over, peeks left", {.bursts = 3}, S::fireInCover, 1.95f, S::hideInCover},
        {"peek over, last peek", {.bursts = 4}, S::fireInCover, 1.95f, S::takeCover},
        {"first fighting frame", {}, S::none, 5.0f, S::hideInCover},
        {"after a reload", {}, S::reloadInCover, 3.0f, S::hideInCover},
        {"hiding, not long enough", {}, S::hideInCover, 1.2f, S::hideInCover},
        {"hidden long enough, peeks left", {.bursts = 3}, S::hideInCover, 1.25f, S::fireInCover},
        {"hidden long enough, no peeks left", {.bursts = 4}, S::hideInCover, 1.25f, S::takeCover},
    };
    for (const CalcRow& row : rows)
    {
        AIController& c = brain("S");
        // Without this the switch turned off by one row would still be off in the next, because
        // the brain is the same object.
        c.Behaviour = AIBehaviourSettings::Default();
        if (row.settings)
        {
            row.settings(c);
        }
        // Comparing names instead of enum values makes a failure readable.
        EXPECT_EQ(stateName(c.calcState(make(row.situation), row.current, row.time)), stateName(row.expected))
            << row.what;
    }
}

struct ValidRow
{
    const char* what;
    AIState state;
    float time;
    // Serves as both the previous and the next situation; the two fields at the end are the only
    // differences between them.
    Sit next;
    bool expected;
    void (*settings)(AIController&) = nullptr;
    Vec3 enemyMove{0.0f};
    bool enemyCoverChanges = false;
};

// Turns around two verdicts with the situation unchanged: walking to a cover stops being valid,
// and approaching becomes valid.
void flanker(AIController& c) { c.Behaviour.IsApproachingUsingCovers = false; }

TEST_F(StateRules, IsStateStillValidFollowsItsTable)
{
    using S = AIState;
    // The enemy may move exactly 4 m before a plan is dropped; 4.1 m is too much. Reloading has no
    // time limit: it holds at 9 s while the gun is not ready and ends at 0 s once it is.
    const ValidRow rows[] = {
        {"none is never valid", S::none, 0, {}, false},
        {"walking to a good cover", S::takeCover, 0, {.current = NONE}, true},
        {"arrived", S::takeCover, 0, {}, false},
        {"enemy moved 4 m", S::takeCover, 0, {.current = NONE}, true, nullptr, {4, 0, 0}},
        {"enemy moved more than 4 m", S::takeCover, 0, {.current = NONE}, false, nullptr, {4.1f, 0, 0}},
        {"enemy went into cover", S::takeCover, 0, {.current = NONE}, false, nullptr, {}, true},
        {"cover no longer good", S::takeCover, 0, {.current = NONE, .good = false}, false},
        {"enemy not visible from it", S::takeCover, 0, {.current = NONE, .seen = false}, false},
        {"hurt: sight does not matter", S::takeCover, 0, {.current = NONE, .seen = false, .retreating = true}, true},
        {"covers not used for approaching", S::takeCover, 0, {.current = NONE}, false, flanker},
        {"peeking", S::fireInCover, 1.9f, {}, true},
        {"peek over", S::fireInCover, 1.95f, {}, false},
        {"hiding", S::hideInCover, 1.2f, {}, true},
        {"hidden long enough", S::hideInCover, 1.25f, {}, false},
        {"hiding, enemy moved", S::hideInCover, 0, {}, false, nullptr, {0, 0, 5}},
        {"reloading", S::reloadInCover, 9.0f, {.gunReady = false}, true},
        {"reloaded", S::reloadInCover, 0, {}, false},
        {"approach while covers are used", S::approach, 0, {}, false},
        {"approach in the open, enemy seen", S::approach, 0, {}, true, flanker},
        {"approach in the open, enemy not seen", S::approach, 0, {.seen = false}, false, flanker},
        {"approach in the open, hurt", S::approach, 0, {.retreating = true}, false, flanker},
        {"retreat in the open while hurt", S::retreat, 0, {.retreating = true}, true, noRetreatCovers},
        {"retreat with covers is not this state", S::retreat, 0, {.retreating = true}, false},
        {"retreat, no longer hurt", S::retreat, 0, {}, false, noRetreatCovers},
    };
    for (const ValidRow& row : rows)
    {
        AIController& c = brain("S");
        c.Behaviour = AIBehaviourSettings::Default();
        if (row.settings)
        {
            row.settings(c);
        }
        const AISituation previous = make(row.next);
        AISituation next = previous;
        next.EnemyPosition += row.enemyMove;
        // The inequality acts as an exclusive or: the flag is flipped when the row asks for a
        // change and copied otherwise.
        next.IsEnemyInCover = previous.IsEnemyInCover != row.enemyCoverChanges;
        EXPECT_EQ(c.isStateStillValid(row.state, row.time, previous, next), row.expected) << row.what;
    }
}

TEST(AISettings, DefaultsAndDerivedValues)
{
    const DistanceRange r = AIFightingSettings::Default().TargetRadius;
    EXPECT_FLOAT_EQ(r.Get(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(r.Get(3.0f), 0.0f);
    // Halfway along the ramp from 3 m to 20 m: (11.5 - 3) / 17 = 0.5. Outside it the value stays
    // at 0 or 1.
    EXPECT_FLOAT_EQ(r.Get(11.5f), 0.5f);
    EXPECT_FLOAT_EQ(r.Get(20.0f), 1.0f);
    EXPECT_FLOAT_EQ(r.Get(90.0f), 1.0f);
    // A ramp of no length is a step at its distance, which gives the minimum value.
    const DistanceRange step{2.0f, 5.0f, 10.0f, 10.0f};
    EXPECT_FLOAT_EQ(step.Get(9.0f), 2.0f);
    // At exactly 10 m a plain interpolation would divide zero by zero, so this fixes which side
    // the step belongs to.
    EXPECT_FLOAT_EQ(step.Get(10.0f), 2.0f);
    EXPECT_FLOAT_EQ(step.Get(11.0f), 5.0f);
    EXPECT_FLOAT_EQ(AICoverBurstSettings::DefaultApproach().TotalPeekDuration(), 1.6f);
    // The peek rows at 1.9 s and 1.95 s lie on and just past this total; changing the default
    // burst means moving them too.
    EXPECT_FLOAT_EQ(AICoverBurstSettings::DefaultCovered().TotalPeekDuration(), 1.9f);
    // Built with no scene or world, so these values must come from construction alone.
    const AIController c;
    EXPECT_FALSE(c.IsAware());
    EXPECT_EQ(c.state(), AIState::none);
    EXPECT_EQ(c.CoveredFightingBursts.Count, 4);
    EXPECT_EQ(c.CoveredApproachBursts.Count, 2);
}
} // namespace
} // namespace game::test
