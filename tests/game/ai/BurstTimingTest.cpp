// Peeks from a good cover with the default settings: hide 1.2 s, peek 1.9 s, four peeks, then the
// next cover; shots only while the trigger window and the walking-burst limit are both open.
#include "SoldierScene.h"

#include "kits/shooter/KitGun.h"

#include <vector>

namespace game::test
{
namespace
{
using namespace bt;

using BurstTiming = SoldierScene;

TEST_F(BurstTiming, HideThenPeekFourTimesFiringOnlyInsideTheWindows)
{
    // A big clip, so no reload interrupts the peeks; a tough player standing in the open.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 13}, 180.0f, "rifleman") + "," + cover("Low", {0, 0, 10}, {4, 1, 0.5f}));
    component<KitGun>("/S/Gun").clipSize = component<KitGun>("/S/Gun").rounds = 1000;
    health("Player").Health = health("Player").MaxHealth = 100000.0f;

    struct Phase
    {
        AIState state;
        double start;
        std::vector<double> shots; // seconds after the phase started
    };
    std::vector<Phase> phases;
    const KitGun& gun = component<KitGun>("/S/Gun");
    int rounds = gun.loadedRounds();
    const double frame = 1.0 / 60.0;
    for (int i = 0; i < 60 * 25; ++i)
    {
        step();
        const double now = world->time().time;
        const AIState s = brain("S").state();
        if (phases.empty() || phases.back().state != s)
        {
            phases.push_back({s, now, {}});
        }
        if (gun.loadedRounds() < rounds)
        {
            phases.back().shots.push_back(now - phases.back().start);
        }
        rounds = gun.loadedRounds();
        if (phases.back().state == AIState::takeCover && phases.size() > 2)
        {
            break;
        }
    }

    // From the arrival at the cover: hide, fire, hide, fire, hide, fire, hide, fire, takeCover.
    size_t first = 0;
    while (first < phases.size() && phases[first].state != AIState::hideInCover)
    {
        ++first;
    }
    ASSERT_LT(first + 8, phases.size()) << "it reached its cover and went on to the next one";
    for (size_t k = 0; k < 8; ++k)
    {
        const Phase& p = phases[first + k];
        const Phase& next = phases[first + k + 1];
        const bool peek = k % 2 == 1;
        ASSERT_EQ(stateName(p.state), stateName(peek ? AIState::fireInCover : AIState::hideInCover)) << k;
        // A state lasts until its clock has passed the limit: one frame beyond it at most.
        EXPECT_NEAR(next.start - p.start, peek ? 1.9 : 1.2, 1.5 * frame) << "phase " << k;
        if (!peek)
        {
            EXPECT_TRUE(p.shots.empty()) << "no shot while hiding, phase " << k;
            continue;
        }
        bool early = false;
        bool late = false;
        for (const double t : p.shots)
        {
            // Intents reach the gun in the next frame: a couple of frames of slack at the ends.
            const bool inFirst = t >= 0.5 && t <= 1.0 + 2.5 * frame;
            const bool inSecond = t >= 1.25 && t <= 1.4 + 2.5 * frame;
            EXPECT_TRUE(inFirst || inSecond) << "a shot " << t << " s into peek " << k / 2 + 1;
            early = early || inFirst;
            late = late || inSecond;
        }
        EXPECT_TRUE(early) << "fires from 0.5 s to 1.0 s of peek " << k / 2 + 1;
    }
    EXPECT_EQ(stateName(phases[first + 8].state), stateName(AIState::takeCover)) << "after the fourth peek";
}
} // namespace
} // namespace game::test
