/*
 * Drives the particle system through a real World and looks at its live particles. Three tests
 * emit effects directly: two then call step() by hand, and the one about the limit checks the list
 * without stepping. The last goes through a ParticleEmitter component and world.frame(), so the
 * game's time scale takes part.
 */
#include "engine/render/Particles.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace bt
{
namespace
{
TEST(Particles, EachEffectStartsAtItsPointAndIsGoneAfterItsLife)
{
    struct Case
    {
        ParticleEffect effect;
        float within; // every sprite of the effect is gone after this many seconds
        bool glows;
    };
    for (const Case c : {Case{ParticleEffect::MuzzleFlash, 0.1f, true}, Case{ParticleEffect::HitSparks, 0.4f, true},
                         Case{ParticleEffect::Dust, 1.0f, false}, Case{ParticleEffect::ExplosionFire, 4.0f, true},
                         Case{ParticleEffect::Fire, 1.0f, true}, Case{ParticleEffect::Smoke, 4.0f, false}})
    {
        World world;
        ParticleSystem& ps = world.system<ParticleSystem>();
        ps.emit(c.effect, {5, 1, 5}, {0, 0, 2});
        ASSERT_FALSE(ps.particles().empty());
        EXPECT_LT(math::length(ps.particles().front().position - Vec3(5, 1, 5)), 2.0f);
        EXPECT_EQ(ps.particles().front().additive, c.glows);
        // The life is used up in steps of 0.05 s, so the muzzle flash gets two of them before the
        // list must be empty.
        for (float t = 0; t < c.within; t += 0.05f)
        {
            ps.step(0.05f);
        }
        EXPECT_TRUE(ps.particles().empty()) << static_cast<int>(c.effect);
    }
}

TEST(Particles, SparksFlyAlongTheSurfaceNormalAndSmokeRises)
{
    World world;
    ParticleSystem& ps = world.system<ParticleSystem>();
    ps.emit(ParticleEffect::HitSparks, {0, 1, 0}, {1, 0, 0});
    ps.emit(ParticleEffect::Smoke, {0, 0, 0});
    ps.step(0.1f);
    float sparkX = 0.0f;
    // Additive particles can only be the sparks here and the rest only smoke, which is how the two
    // effects are told apart.
    for (const Particle& p : ps.particles())
    {
        if (p.additive)
        {
            sparkX += p.position.x;
        }
        else
        {
            EXPECT_GT(p.position.y, 0.0f);
        }
    }
    EXPECT_GT(sparkX, 0.0f);
}

TEST(Particles, TheSystemKeepsAtMostItsLimitDroppingTheOldest)
{
    World world;
    ParticleSystem& ps = world.system<ParticleSystem>();
    // The oldest smoke is marked by its place at x = -100. One more emission than the limit
    // follows in total, so a survivor left of -50 would mean that a newer particle was dropped
    // instead.
    ps.emit(ParticleEffect::Smoke, {-100, 0, 0});
    for (size_t i = 0; i < ParticleSystem::MAX_PARTICLES; ++i)
    {
        ps.emit(ParticleEffect::Smoke, {0, 0, 0});
    }
    EXPECT_EQ(ps.particles().size(), ParticleSystem::MAX_PARTICLES);
    for (const Particle& p : ps.particles())
    {
        EXPECT_GT(p.position.x, -50.0f);
    }
}

TEST(Particles, AnEmitterBurstsWhenEnabledKeepsItsRateAndAPausedGameFreezesEverything)
{
    World world;
    SceneObject& wreck = world.createObject("Wreck");
    ParticleEmitter& e = wreck.addComponent<ParticleEmitter>();
    e.rate = 10.0f;
    const ParticleSystem& ps = *world.findSystem<ParticleSystem>();
    EXPECT_EQ(ps.particles().size(), 1u); // the burst
    for (int i = 0; i < 10; ++i)
    {
        world.frame(0.1f);
    }
    // Ten frames of 0.1 s at 10 per second add 10 to the first one. The tolerance of 1 allows for
    // rounding at a frame's edge.
    EXPECT_NEAR(static_cast<double>(ps.particles().size()), 11.0, 1.0);
    // At this scale a frame of 0.1 s advances the game by only 1e-10 s.
    world.time().timeScale = 1e-9f;
    const Vec3 before = ps.particles().back().position;
    world.frame(0.1f);
    EXPECT_LT(math::length(ps.particles().back().position - before), 1e-5f);
}
} // namespace
} // namespace bt
