/*
 * Checks how three engine recordings are mixed by rpm, first as plain arithmetic and then on a car
 * in a scene. crossfade gives each loop's share, loopVolumes scales the shares by volume and
 * throttle, and the scene tests look at the audio sources that result. Those sources follow the
 * car's engine as the world is stepped, so most changes are given a few frames before they are
 * checked.
 */
#include "engine/audio/AudioSource.h"
#include "kits/vehicle/VehicleEngineSound.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace bt::test
{
namespace
{
using Levels = VehicleEngineSound::Levels;
constexpr Levels POINTS{900.0f, 3000.0f, 6000.0f};
// About 0.707. Loudness goes with the square of the gain, so two loops at this level add up to
// one: 0.5 + 0.5.
const float HALF = std::sqrt(0.5f); // equal power halfway between two recordings

TEST(EngineSoundMix, EachLoopLeadsAtItsOwnSpeedAndNeighboursShareTheSpeedsBetween)
{
    struct Case
    {
        float rpm;
        Levels gains;
    };
    // 1950 is midway between 900 and 3000, and 4500 midway between 3000 and 6000. Outside the
    // outer points the nearest loop plays alone, and an rpm that is not a number falls back to
    // idle.
    const Case cases[] = {
        {0.0f, {1, 0, 0}}, // just started, no step yet
        {900.0f, {1, 0, 0}},
        {1950.0f, {HALF, HALF, 0}},
        {3000.0f, {0, 1, 0}},
        {4500.0f, {0, HALF, HALF}},
        {6000.0f, {0, 0, 1}},
        {6800.0f, {0, 0, 1}}, // on the limiter
        {std::numeric_limits<float>::quiet_NaN(), {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Levels g = VehicleEngineSound::crossfade(c.rpm, POINTS);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(g[i], c.gains[i], 1e-4f) << c.rpm << " rpm, loop " << i;
        }
    }

    // Sweeping up the rev range: the loudness holds, the idle loop only fades, the high one only
    // grows, and never more than two loops sound at once.
    Levels before = VehicleEngineSound::crossfade(0.0f, POINTS);
    for (float rpm = 0.0f; rpm <= 7000.0f; rpm += 50.0f)
    {
        const Levels g = VehicleEngineSound::crossfade(rpm, POINTS);
        EXPECT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2], 1.0f, 1e-4f) << rpm;
        EXPECT_LE(g[0], before[0] + 1e-6f) << rpm;
        EXPECT_GE(g[2], before[2] - 1e-6f) << rpm;
        // Since the idle and high loops never overlap, at most two of the three can sound.
        EXPECT_FALSE(g[0] > 0.0f && g[2] > 0.0f) << rpm;
        before = g;
    }
}

TEST(EngineSoundMix, ThrottleRaisesTheVolumeALittleAndBrakingDoesNot)
{
    // No scene is needed for the volumes. The component keeps its default mixing points, and the
    // checks count on the middle loop playing alone at 3000 rpm.
    VehicleEngineSound s;
    s.volume = 0.6f;
    s.throttleBoost = 0.5f;
    EXPECT_NEAR(s.loopVolumes(3000.0f, 0.0f)[1], 0.6f, 1e-5f);
    // Full throttle gives 0.6 * (1 + 0.5) = 0.9. Negative throttle is braking and adds nothing, so
    // it leaves 0.6.
    EXPECT_NEAR(s.loopVolumes(3000.0f, 1.0f)[1], 0.9f, 1e-5f);
    EXPECT_NEAR(s.loopVolumes(3000.0f, -1.0f)[1], 0.6f, 1e-5f);
    EXPECT_NEAR(s.loopVolumes(1950.0f, 1.0f)[0], 0.9f * HALF, 1e-5f);
    s.volume = 0.9f;
    // Unlimited, this would be 0.9 * 1.5 = 1.35.
    EXPECT_FLOAT_EQ(s.loopVolumes(6000.0f, 1.0f)[2], 1.0f) << "never past full volume";
}

// The car of the kit's tests with the game's own engine loops, its engine off.
class EngineSound : public CarFixture
{
protected:
    void SetUp() override
    {
        // The text closes the controller's own object and opens a second component, whose closing
        // brace comes from the car template.
        loadCar("", R"(, "engineRunning": false}, {"type": "VehicleEngineSound",
            "idleClip": "sounds/engine_idle.wav", "midClip": "sounds/engine_mid.wav",
            "highClip": "sounds/engine_high.wav")");
        sound = &component<VehicleEngineSound>("/Car");
    }
    // A loop without a source counts as not playing.
    bool playing(int loop) { return sound->loopSource(loop) && sound->loopSource(loop)->isPlaying(); }
    bool anyPlaying() { return playing(0) || playing(1) || playing(2); }

    VehicleEngineSound* sound = nullptr;
};

TEST_F(EngineSound, SilentWithTheEngineOffThenFollowsTheRevsUntilTheEngineStops)
{
    ASSERT_EQ(sound->controller(), car);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(sound->loopSource(i) && sound->loopSource(i)->clip) << "loop " << i;
        EXPECT_TRUE(sound->loopSource(i)->loop);
        EXPECT_NEAR(sound->loopSource(i)->clip->duration(), 1.0f, 0.01f) << "the committed loops last a second";
    }
    seconds(0.5f);
    EXPECT_FALSE(anyPlaying());

    car->startEngine();
    seconds(0.2f);
    EXPECT_TRUE(playing(0));
    EXPECT_FALSE(playing(1) || playing(2)) << "a silent loop gives its mixer channel back";
    // At idle with no throttle the first loop has the full share and no boost, so its volume is
    // the component's own.
    EXPECT_NEAR(sound->loopSource(0)->volume, sound->volume, 1e-4f);

    car->drive(1.0f, 0.0f);
    // 3500 rpm lies past the middle point, where the idle loop has faded out.
    ASSERT_GT(secondsUntil([&] { return car->engineRpm() > 3500.0f; }, 10.0f), 0.0f);
    EXPECT_TRUE(playing(1) || playing(2));
    EXPECT_GT(sound->loopSource(1)->volume + sound->loopSource(2)->volume, sound->loopSource(0)->volume);

    car->stopEngine();
    seconds(0.1f);
    EXPECT_FALSE(anyPlaying());
}

TEST_F(EngineSound, StopsWithTheComponentOrTheCarSwitchedOffAndLeavesWithTheComponent)
{
    car->startEngine();
    seconds(0.1f);
    ASSERT_TRUE(playing(0));

    sound->setEnabled(false);
    // Checked with no step in between: switching the component off must silence it at once. The
    // second check, five frames later, shows that the running engine does not start it again.
    EXPECT_FALSE(anyPlaying());
    seconds(0.1f);
    EXPECT_FALSE(anyPlaying());
    sound->setEnabled(true);
    seconds(0.1f);
    EXPECT_TRUE(playing(0));

    car->setEnabled(false);
    seconds(0.1f);
    EXPECT_FALSE(anyPlaying()) << "a switched-off controller does not run the engine";
    car->setEnabled(true);

    object("/Car").setActive(false);
    // Switching the whole car off must also take effect without a step, unlike the controller
    // above, which gets a few frames.
    EXPECT_FALSE(anyPlaying());
    object("/Car").setActive(true);
    seconds(0.1f);
    EXPECT_TRUE(playing(0));

    world->destroy(*sound);
    // The step gives the destruction a frame to finish; then the child object that belongs to the
    // sound must be gone while the car remains.
    step();
    EXPECT_EQ(tryObject("/Car/EngineSound"), nullptr);
}
} // namespace
} // namespace bt::test
