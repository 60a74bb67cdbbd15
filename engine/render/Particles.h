// Short-lived sprites for gunfire and destruction: muzzle flashes, hit sparks, explosion fire and
// smoke. Game code fires an effect at a point with `Particles::emit` (or puts a ParticleEmitter on
// an object); the world's ParticleSystem moves them on scaled game time (a paused game freezes
// them) and the renderer draws them all, camera-facing, in one call after the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace bt
{
enum class ParticleEffect
{
    MuzzleFlash, // a bright star of a few sprites along the barrel, gone in a twentieth of a second
    HitSparks,   // hot sparks thrown back from the surface along `direction`
    Dust,        // a puff of grey dust where a bullet hits the ground or a wall
    ExplosionFire,
    Smoke, // dark smoke rising slowly (explosions, burning wrecks)
    Fire,  // a lick of flame rising from a burning wreck; emit it several times a second
};

template <> struct EnumNames<ParticleEffect>
{
    static constexpr std::pair<const char*, ParticleEffect> values[] = {
        {"MuzzleFlash", ParticleEffect::MuzzleFlash},
        {"HitSparks", ParticleEffect::HitSparks},
        {"Dust", ParticleEffect::Dust},
        {"ExplosionFire", ParticleEffect::ExplosionFire},
        {"Smoke", ParticleEffect::Smoke},
        {"Fire", ParticleEffect::Fire}};
};

struct Particle
{
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color startColor;
    Color endColor;
    float startSize = 0.1f;
    float endSize = 0.1f;
    float age = 0.0f;
    float life = 1.0f;
    float drag = 0.0f;     // fraction of speed lost per second
    float gravity = 0.0f;  // metres per second squared, downward (negative rises)
    bool additive = false; // glows: adds light instead of covering what is behind

    float progress() const { return age / life; }
    Color color() const;
    float size() const;
};

class ParticleSystem : public System
{
public:
    explicit ParticleSystem(World&) {}

    // A frame never keeps more than this many; the oldest make room for new ones.
    static constexpr size_t MAX_PARTICLES = 4096;

    // Starts one effect at `position`; `direction` is the barrel or the surface normal (any
    // length, zero meaning up), `scale` sizes the whole effect (an explosion of a truck: 1.5).
    void emit(ParticleEffect effect, Vec3 position, Vec3 direction = Vec3(0, 1, 0), float scale = 1.0f);
    void add(const Particle& p);
    void clear() { _particles.clear(); }

    const std::vector<Particle>& particles() const { return _particles; }

    void afterUpdate(World& world) override;
    void step(float dt);

private:
    float random01();
    Vec3 randomUnit();

    std::vector<Particle> _particles;
    uint32_t _seed = 0x2545F491u; // its own sequence: effects never change the game's random numbers
};

namespace Particles
{
// The current world's particle system (made on first use).
ParticleSystem& system();
inline void emit(ParticleEffect effect, Vec3 position, Vec3 direction = Vec3(0, 1, 0), float scale = 1.0f)
{
    system().emit(effect, position, direction, scale);
}
} // namespace Particles

// Fires its effect at its object when enabled (burst), and `rate` times a second while enabled
// (a burning wreck's smoke). The effect points along the object's up axis.
class ParticleEmitter : public Component
{
    BT_COMPONENT(ParticleEmitter, Component)
public:
    static void describe(TypeBuilder<ParticleEmitter>& t);

    ParticleEffect effect = ParticleEffect::Smoke;
    bool burstOnEnable = true;
    float rate = 0.0f; // effects per second while enabled
    float scale = 1.0f;

    void onEnable() override;
    void onUpdate() override;

private:
    float _due = 0.0f;
};
} // namespace bt
