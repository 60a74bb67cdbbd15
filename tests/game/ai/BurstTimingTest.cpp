// Peeks from a good cover with the default settings: hide 1.2 s, peek 1.9 s, four peeks, then the
// next cover; shots only while the trigger window is open, and the peek held all through it.
#include "SoldierScene.h"

#include "kits/shooter/KitGun.h"

#include <vector>

namespace game::test
{
namespace
{
using namespace bt;

class BurstTiming : public SoldierScene
{
protected:
    struct Phase
    {
        AIState state;
        double start;
        std::vector<double> shots;       // seconds after the phase started
        std::vector<double> peekDropped; // frames, after the first corner peek, without one
        bool cornerPeeked = false;
    };

    // A soldier at its cover 3 m in front of it, a tough player standing in the open.
    void loadAtCover(float coverHeight, float clip)
    {
        loadFight({0, 0, 0}, soldier("S", {0, 0, 13}, 180.0f, "rifleman") + "," +
                                 cover("Cover", {0, 0, 10}, {4, coverHeight, 0.5f}));
        component<KitGun>("/S/Gun").clipSize = component<KitGun>("/S/Gun").rounds = static_cast<int>(clip);
        health("Player").Health = health("Player").MaxHealth = 100000.0f;
    }

    // The soldier's states over time until it leaves for another cover (or `seconds` pass).
    std::vector<Phase> record(float seconds)
    {
        std::vector<Phase> phases;
        const KitGun& gun = component<KitGun>("/S/Gun");
        int rounds = gun.loadedRounds();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
        {
            step();
            const double now = world->time().time;
            const AIState s = brain("S").state();
            if (phases.empty() || phases.back().state != s)
            {
                phases.push_back({s, now, {}, {}});
            }
            Phase& p = phases.back();
            if (gun.loadedRounds() < rounds)
            {
                p.shots.push_back(now - p.start);
            }
            rounds = gun.loadedRounds();
            const bool peeking = motor("S").isCornerAiming();
            if (p.cornerPeeked && !peeking)
            {
                p.peekDropped.push_back(now - p.start);
            }
            p.cornerPeeked = p.cornerPeeked || peeking;
            if (p.state == AIState::takeCover && phases.size() > 2)
            {
                break;
            }
        }
        return phases;
    }

    static size_t arrival(const std::vector<Phase>& phases)
    {
        size_t first = 0;
        while (first < phases.size() && phases[first].state != AIState::hideInCover)
        {
            ++first;
        }
        return first;
    }
};

constexpr double FRAME = 1.0 / 60.0;

TEST_F(BurstTiming, HideThenPeekFourTimesFiringAllThroughTheTriggerWindow)
{
    loadAtCover(1.0f, 1000); // a big clip, so no reload interrupts the peeks
    const std::vector<Phase> phases = record(25.0f);

    // From the arrival at the cover: hide, fire, hide, fire, hide, fire, hide, fire, takeCover.
    const size_t first = arrival(phases);
    ASSERT_LT(first + 8, phases.size()) << "it reached its cover and went on to the next one";
    for (size_t k = 0; k < 8; ++k)
    {
        const Phase& p = phases[first + k];
        const Phase& next = phases[first + k + 1];
        const bool peek = k % 2 == 1;
        ASSERT_EQ(stateName(p.state), stateName(peek ? AIState::fireInCover : AIState::hideInCover)) << k;
        // A state lasts until its clock has passed the limit: one frame beyond it at most.
        EXPECT_NEAR(next.start - p.start, peek ? 1.9 : 1.2, 1.5 * FRAME) << "phase " << k;
        if (!peek)
        {
            EXPECT_TRUE(p.shots.empty()) << "no shot while hiding, phase " << k;
            continue;
        }
        // The trigger window runs from 0.5 s to 1.4 s of the peek; the walking bursts' pause
        // (1.0 s to 1.25 s) does not cut into it. Intents reach the gun in the next frame.
        bool early = false;
        bool middle = false;
        bool late = false;
        for (const double t : p.shots)
        {
            EXPECT_TRUE(t >= 0.5 && t <= 1.4 + 2.5 * FRAME) << "a shot " << t << " s into peek " << k / 2 + 1;
            early = early || t <= 1.0;
            middle = middle || (t > 1.05 && t < 1.2);
            late = late || t >= 1.25;
        }
        EXPECT_TRUE(early) << "fires from 0.5 s to 1.0 s of peek " << k / 2 + 1;
        EXPECT_TRUE(middle) << "and on past 1.0 s in peek " << k / 2 + 1;
        EXPECT_TRUE(late) << "and from 1.25 s to 1.4 s in peek " << k / 2 + 1;
    }
    EXPECT_EQ(stateName(phases[first + 8].state), stateName(AIState::takeCover)) << "after the fourth peek";
}

TEST_F(BurstTiming, AtATallCoverThePeekAroundTheCornerIsHeldThroughTheWindow)
{
    loadAtCover(2.8f, 1000);
    brain("S").OnHit(); // the wall hides the player from it
    const std::vector<Phase> phases = record(25.0f);
    int peeks = 0;
    for (const Phase& p : phases)
    {
        if (p.state != AIState::fireInCover || !p.cornerPeeked)
        {
            continue;
        }
        ++peeks;
        for (const double t : p.peekDropped)
        {
            EXPECT_GT(t, 1.4) << "ducked back " << t << " s into a peek";
        }
    }
    EXPECT_GE(peeks, 3) << "it peeks around the corner";
}

TEST_F(BurstTiming, AClipBelowTheReloadFractionIsReloadedInCoverBeforeItRunsDry)
{
    loadAtCover(1.0f, 20);
    const KitGun& gun = component<KitGun>("/S/Gun");
    int lowest = gun.loadedRounds();
    int reloads = 0;
    bool wasReloading = false;
    for (int i = 0; i < 60 * 30; ++i)
    {
        step();
        lowest = std::min(lowest, gun.loadedRounds());
        if (gun.isReloading() && !wasReloading)
        {
            ++reloads;
            EXPECT_TRUE(motor("S").isInCover()) << "reloads behind its cover";
            EXPECT_LT(gun.loadedRounds(), 6) << "below 0.3 of the clip";
        }
        wasReloading = gun.isReloading();
    }
    EXPECT_GE(reloads, 2);
    EXPECT_GT(lowest, 0) << "the clip never ran dry";
}
} // namespace
} // namespace game::test
