/*
 * Spawns, ages and removes short-lived sprites. emit turns an effect into particles with
 * randomised looks and speeds and passes them to add, which bounds the list; step then moves them
 * once per update and drops the expired ones. The list stays in order of insertion, which is what
 * lets add treat the front as the oldest. ParticleEmitter feeds the same system from a component,
 * with one burst on enable and then a countdown that repeats the effect.
 */
#include "engine/render/Particles.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(ParticleEmitter)

Color Particle::color() const { return math::lerp(startColor, endColor, progress()); }

// The clamp holds the size at endSize once age passes life.
float Particle::size() const { return startSize + (endSize - startSize) * std::clamp(progress(), 0.0f, 1.0f); }

float ParticleSystem::random01()
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on; a signed seed would
    // overflow.
    _seed = _seed * 1664525u + 1013904223u;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and 1 is never returned.
    return static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24);
}

Vec3 ParticleSystem::randomUnit()
{
    // A uniform height and a uniform angle around the z axis spread directions evenly over the
    // sphere, with no bunching at the poles.
    const float z = random01() * 2.0f - 1.0f;
    const float a = random01() * 2.0f * math::PI;
    // Rounding could take 1 - z * z just below zero, and the square root would then be NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::add(const Particle& p)
{
    if (_particles.size() >= MAX_PARTICLES)
    {
        _particles.erase(_particles.begin()); // the oldest is first
    }
    _particles.push_back(p);
}

void ParticleSystem::emit(ParticleEffect effect, Vec3 position, Vec3 direction, float scale)
{
    const float len = math::length(direction);
    // A direction too short to normalise becomes straight up instead of dividing by nearly zero.
    const Vec3 dir = len > 1e-6f ? direction / len : Vec3(0, 1, 0);
    const float s = std::max(scale, 0.01f);
    // One particle serves as the template for the whole effect: whatever a loop does not set again
    // carries over to the next copy, and age stays 0.
    Particle p;
    p.position = position;
    switch (effect)
    {
    case ParticleEffect::MuzzleFlash:
        p.additive = true;
        p.life = 0.05f;
        p.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
        p.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
        for (int i = 0; i < 4; ++i)
        {
            // At s = 1 the four sprites sit 0, 0.08, 0.16 and 0.24 along dir, with sizes 0.32,
            // 0.26, 0.20 and 0.14.
            p.position = position + dir * (0.08f * s * static_cast<float>(i));
            p.startSize = (0.32f - 0.06f * static_cast<float>(i)) * s;
            p.endSize = p.startSize * 0.6f;
            p.velocity = dir * 2.0f;
            add(p);
        }
        break;
    case ParticleEffect::HitSparks:
        p.additive = true;
        p.gravity = 9.0f;
        p.drag = 2.0f;
        p.startColor = {1.0f, 0.9f, 0.5f, 1.0f};
        p.endColor = {1.0f, 0.35f, 0.05f, 0.0f};
        for (int i = 0; i < 8; ++i)
        {
            p.life = 0.15f + 0.2f * random01();
            p.startSize = 0.07f * s;
            p.endSize = 0.02f * s;
            // The 1.3 outweighs the unit random vector, so the sum is never zero and each spark
            // keeps a forward part along dir.
            p.velocity = math::normalized(dir * 1.3f + randomUnit()) * ((3.0f + 4.0f * random01()) * s);
            add(p);
        }
        break;
    case ParticleEffect::Dust:
        p.drag = 3.0f;
        p.gravity = -0.3f;
        for (int i = 0; i < 5; ++i)
        {
            const float grey = 0.55f + 0.15f * random01();
            p.startColor = {grey, grey * 0.95f, grey * 0.85f, 0.7f};
            p.endColor = {grey, grey * 0.95f, grey * 0.85f, 0.0f};
            p.life = 0.5f + 0.4f * random01();
            p.startSize = 0.12f * s;
            p.endSize = 0.5f * s;
            p.velocity = math::normalized(dir + randomUnit() * 0.6f) * (1.5f * s * random01());
            add(p);
        }
        break;
    case ParticleEffect::ExplosionFire:
        p.additive = true;
        p.drag = 2.5f;
        p.gravity = -2.0f;
        for (int i = 0; i < 28; ++i)
        {
            p.startColor = {1.0f, 0.75f + 0.2f * random01(), 0.3f, 1.0f};
            p.endColor = {0.9f, 0.25f, 0.05f, 0.0f};
            p.life = 0.4f + 0.5f * random01();
            p.startSize = (0.6f + 0.6f * random01()) * s;
            p.endSize = (1.6f + 1.0f * random01()) * s;
            p.position = position + randomUnit() * (0.4f * s);
            // Not normalised, so the vector's length varies from 0.2 to 1.8 and spreads the speeds
            // further.
            p.velocity = (randomUnit() + dir * 0.8f) * ((3.0f + 5.0f * random01()) * s);
            add(p);
        }
        for (int i = 0; i < 12; ++i)
        {
            // Goes one level deep only, as Smoke emits nothing else. An explosion adds 28 fire and
            // 12 smoke particles.
            emit(ParticleEffect::Smoke, position + randomUnit() * (0.8f * s), dir, s * 1.6f);
        }
        break;
    case ParticleEffect::Fire:
        p.additive = true;
        p.drag = 1.0f;
        p.gravity = -3.0f;
        for (int i = 0; i < 3; ++i)
        {
            p.startColor = {1.0f, 0.7f + 0.25f * random01(), 0.25f, 0.9f};
            p.endColor = {0.85f, 0.2f, 0.05f, 0.0f};
            p.life = 0.45f + 0.35f * random01();
            p.startSize = (0.5f + 0.3f * random01()) * s;
            p.endSize = 0.15f * s;
            // Scatters flames over a level square 0.9 * s wide, centred on position.
            p.position = position + Vec3(random01() - 0.5f, 0.0f, random01() - 0.5f) * (0.9f * s);
            p.velocity = (dir * 0.6f + randomUnit() * 0.3f) * s;
            add(p);
        }
        break;
    case ParticleEffect::Smoke:
    {
        const float grey = 0.12f + 0.12f * random01();
        p.startColor = {grey, grey, grey, 0.75f};
        p.endColor = {grey * 1.6f, grey * 1.6f, grey * 1.6f, 0.0f};
        p.drag = 1.2f;
        p.gravity = -1.2f;
        p.life = 2.0f + 1.5f * random01();
        p.startSize = 0.5f * s;
        p.endSize = (1.8f + random01()) * s;
        p.velocity = (dir * 0.8f + randomUnit() * 0.5f) * s;
        add(p);
        break;
    }
    }
}

void ParticleSystem::step(float dt)
{
    if (dt <= 0.0f)
    {
        return;
    }
    for (Particle& p : _particles)
    {
        p.age += dt;
        // Without the floor at zero a long frame would reverse the motion: drag 3 with dt 0.5
        // gives -0.5.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        p.velocity.y -= p.gravity * dt;
        p.position += p.velocity * dt;
    }
    // erase_if keeps the survivors in order, so the front is still the oldest for add.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::afterUpdate(World& world) { step(world.time().deltaTime); }

ParticleSystem& Particles::system() { return World::current().system<ParticleSystem>(); }

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t)
{
    t.field("effect", &ParticleEmitter::effect);
    t.field("burstOnEnable", &ParticleEmitter::burstOnEnable);
    t.field("rate", &ParticleEmitter::rate);
    t.field("scale", &ParticleEmitter::scale);
}

void ParticleEmitter::onEnable()
{
    // The first timed effect waits a full period, so it does not land on top of the burst.
    _due = rate > 0.0f ? 1.0f / rate : 0.0f;
    if (burstOnEnable)
    {
        world().system<ParticleSystem>().emit(effect, transform().position(), transform().up(), scale);
    }
}

void ParticleEmitter::onUpdate()
{
    // Also keeps 1 / rate below from dividing by zero.
    if (rate <= 0.0f)
    {
        return;
    }
    _due -= world().time().deltaTime;
    // Catches up on missed periods: at rate 10 with _due 0.1, a 0.25 s frame leaves -0.15, emits
    // twice and ends at 0.05.
    for (int n = 0; _due <= 0.0f && n < 16; ++n) // a long stall does not flood the screen
    {
        world().system<ParticleSystem>().emit(effect, transform().position(), transform().up(), scale);
        _due += 1.0f / rate;
    }
    // Drops any backlog left after 16 effects, so it is not carried into later frames.
    _due = std::max(_due, 0.0f);
}
} // namespace bt
