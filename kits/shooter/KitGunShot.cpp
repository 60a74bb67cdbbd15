// What a KitGun's bullet meets, what it tells the struck object, and how the shot looks.
#include "kits/shooter/KitGun.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Queries.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "kits/shooter/CombatCharacter.h"

#include <algorithm>
#include <array>

namespace bt
{
namespace
{
constexpr size_t MAX_HITS = 32; // triggers and the shooter's own parts before the first solid thing
constexpr int FLASH_CONE_SPRITES = 4;
constexpr float FLASH_GLOW_SIZE = 1.2f; // metres across

SceneObject& addMark(World& world, const char* name, SceneObject* parent, MeshKind mesh, Vec3 scale, Color color)
{
    SceneObject& o = world.createObject(name, parent);
    o.transform().setLocalScale(scale);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.setMeshKind(mesh);
    r.castShadows = false;
    r.material().setColor("_Color", color);
    return o;
}
} // namespace

SceneObject* KitGun::holder() const
{
    // The character holding the gun; a gun lying about is its own holder.
    if (CombatCharacter* c = getComponentInParent<CombatCharacter>(true))
    {
        return &c->object();
    }
    return &object();
}

bool KitGun::isHolderPart(const SceneObject& obj) const
{
    const SceneObject* h = holder();
    return h && obj.transform().isChildOf(h->transform());
}

bool KitGun::trace(const Vec3& origin, const Vec3& direction, float minDistance, RaycastHit& out) const
{
    std::array<RaycastHit, MAX_HITS> hits;
    const int n = Physics::raycastNonAlloc(origin, direction, hits, range, Layers::defaultRayMask(),
                                           QueryTriggers::Collide);
    for (int i = 0; i < n; ++i)
    {
        const RaycastHit& h = hits[static_cast<size_t>(i)];
        const SceneObject* o = h.object();
        // Bullets fly through trigger volumes and out of the shooter's own body.
        if (h.isTrigger || !o || h.distance < minDistance || isHolderPart(*o))
        {
            continue;
        }
        out = h;
        return true;
    }
    return false;
}

void KitGun::deliver(const RaycastHit& hit, const Vec3& direction)
{
    SceneObject* target = hit.object();
    if (!target)
    {
        return;
    }
    HitRecord record;
    record.position = hit.point;
    record.normal = hit.normal == Vec3(0.0f) ? -direction : hit.normal;
    record.damage = damage;
    record.attacker = holder()->ref();
    // A body at rest that is shot wakes up (a parked car), so what the hit does next is simulated.
    if (RigidBody* body = hit.rigidBody.get(); body && !body->isKinematic())
    {
        body->wakeUp();
    }
    sendMessage(*target, ON_HIT_MESSAGE, record, Receiver::Optional);
}

void KitGun::buildVisuals()
{
    if (transform().find("Barrel"))
    {
        return;
    }
    SceneObject& barrel = addMark(world(), "Barrel", &object(), MeshKind::Box, {0.07f, 0.09f, muzzleLength},
                                  {0.12f, 0.12f, 0.12f, 1.0f});
    barrel.transform().setLocalPosition({0, 0, muzzleLength * 0.5f});
}

void KitGun::showFlash()
{
    if (!makeVisuals)
    {
        return;
    }
    // A short cone of white-hot flame widening off the muzzle, and a faint wide glow around it for
    // the light the shot throws; both gone in a few frames. Each shot's flicker differs a little, by
    // its number, so the effect draws nothing from the game's random sequence.
    ParticleSystem& particles = world().system<ParticleSystem>();
    const Vec3 dir = transform().forward();
    const Vec3 muzzle = muzzlePosition();
    const float flicker = 0.8f + 0.1f * static_cast<float>(_shots % 5);
    Particle p;
    p.additive = true;
    p.life = 0.06f;
    p.velocity = dir * 3.0f;
    p.startColor = {1.0f, 0.95f, 0.8f, 1.0f};
    p.endColor = {1.0f, 0.55f, 0.15f, 0.0f};
    for (int i = 0; i < FLASH_CONE_SPRITES; ++i)
    {
        const float k = static_cast<float>(i);
        p.position = muzzle + dir * ((0.03f + 0.07f * k) * flicker);
        p.startSize = (0.08f + 0.04f * k) * flicker;
        p.endSize = p.startSize * 0.7f;
        particles.add(p);
    }
    p.velocity = Vec3(0.0f);
    p.position = muzzle + dir * 0.08f;
    p.startSize = FLASH_GLOW_SIZE * flicker;
    p.endSize = p.startSize;
    p.startColor = {flashColor.r, flashColor.g, flashColor.b, 0.25f * flashColor.a};
    p.endColor = {flashColor.r, flashColor.g, flashColor.b, 0.0f};
    particles.add(p);
}

void KitGun::spawnImpact(const Vec3& point, const Vec3& normal, bool onBody)
{
    if (makeVisuals)
    {
        // Hot sparks thrown off the surface, gone in a moment; on walls and the ground a dark mark
        // stays a while.
        world().system<ParticleSystem>().emit(ParticleEffect::HitSparks, point + normal * 0.05f, normal, 0.7f);
        if (!onBody)
        {
            SceneObject& mark = addMark(world(), "Impact", nullptr, MeshKind::Box, {0.12f, 0.12f, 0.01f}, impactColor);
            mark.transform().setPositionAndRotation(point + normal * 0.006f, math::lookRotation(normal));
            world().destroy(mark, 6.0f);
        }
    }
    if (impactSound)
    {
        SceneObject& sound = world().createObject("ImpactSound");
        sound.transform().setPosition(point);
        AudioSource& s = sound.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.maxDistance = 60.0f;
        s.playOneShot(impactSound, 0.7f);
        world().destroy(sound, 0.5f);
    }
}

void KitGun::spawnTracer(const Vec3& to)
{
    if (!makeVisuals)
    {
        return;
    }
    // A thin streak from the muzzle toward where the shot ends, there for a moment.
    const Vec3 from = muzzlePosition() + transform().forward() * 0.3f;
    const Vec3 path = to - from;
    const float length = std::min(math::length(path), 40.0f);
    if (length < 0.5f)
    {
        return;
    }
    const Vec3 dir = path / math::length(path);
    SceneObject& tracer = addMark(world(), "Tracer", nullptr, MeshKind::Box, {0.025f, 0.025f, length}, tracerColor);
    tracer.transform().setPositionAndRotation(from + dir * (length * 0.5f), math::lookRotation(dir));
    world().destroy(tracer, 0.05f);
}

void KitGun::playShot()
{
    if (!shotSound)
    {
        return;
    }
    AudioSource* s = getComponent<AudioSource>();
    if (!s)
    {
        s = &object().addComponent<AudioSource>();
        s->playOnAwake = false;
        s->maxDistance = 120.0f;
    }
    s->playOneShot(shotSound, 0.8f);
}
} // namespace bt
