// A gun: a clip of rounds, a reload, a rate of fire, damage and spread. A shot is one ray: it
// passes through trigger volumes and the shooter's own body, and the first solid collider it meets
// is sent "OnHit" with a HitRecord on its own object (on a car, the body's "VehicleCollider").
// With visuals each shot shows a muzzle flash, a short tracer from the muzzle and a spark with a
// mark where it strikes; its sounds play at the gun and at the strike.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "kits/shooter/HitRecord.h"

#include <optional>

namespace bt
{
struct RaycastHit;

class KitGun : public Component
{
    BT_COMPONENT(KitGun, Component)
public:
    static void describe(TypeBuilder<KitGun>& t);

    // ---- designer settings
    int clipSize = 30;
    int rounds = 30;         // loaded now
    float reloadTime = 1.5f; // seconds
    float fireRate = 8.0f;   // shots per second
    float damage = 10.0f;
    float spread = 1.5f;         // half-angle of the shot cone, degrees
    float preciseSpread = 0.25f; // the same while the holder aims precisely
    float range = 300.0f;
    float recoil = 0.2f;         // recoil intensity each shot adds to the holder's
    float muzzleLength = 0.5f;   // from the gun's origin to the muzzle, along its forward
    // Where a holder's hands take it, local to the gun: the right palm on the grip, the left under
    // the fore end (the defaults fit the rifle model in content/meshes/props).
    Vec3 gripPoint{0.0f, -0.06f, 0.02f};
    Vec3 supportPoint{0.0f, -0.06f, 0.36f};
    bool makeVisuals = true;     // a simple barrel, muzzle flash and impact marks
    Color flashColor{1.0f, 0.85f, 0.3f, 1.0f};
    Color impactColor{0.15f, 0.15f, 0.15f, 1.0f};
    Color tracerColor{1.0f, 0.9f, 0.55f, 1.0f};
    Asset<AudioClip> shotSound;   // played at the gun for every shot
    Asset<AudioClip> impactSound; // played where a shot strikes

    int loadedRounds() const { return rounds; }
    bool isReloading() const { return _reloadLeft > 0.0f; }
    // 0 when a reload starts, 1 when done (1 also when not reloading).
    float reloadProgress() const;
    // Starts a reload unless one runs or the clip is full.
    bool startReload();
    // A round loaded, not reloading, and the previous shot long enough ago.
    bool canFire() const;

    Vec3 muzzlePosition() const;
    // The holder keeps the gun's aim up to date every frame (origin and unit direction).
    void setAim(const Vec3& origin, const Vec3& direction);
    Vec3 aimOrigin() const { return _aimOrigin; }
    Vec3 aimDirection() const { return _aimDirection; }
    // The first solid collider along the aim, the holder's own body passed over.
    bool aimRay(RaycastHit& hit) const;

    // Fires one round from `origin` along `direction` (before spread); hits nearer than
    // minDistance are passed over. False when the gun could not fire.
    bool fire(const Vec3& origin, const Vec3& direction, float minDistance = 0.0f, bool precise = false);
    // Where the last shot ended and what it hit, for effects and tests.
    struct Shot
    {
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        ObjectRef hit; // none when nothing solid was in range
    };
    const std::optional<Shot>& lastShot() const { return _lastShot; }
    // Shots fired so far: a change tells watchers (a hit marker) that lastShot is new.
    int shotCount() const { return _shots; }

    void onCreate() override;
    void onUpdate() override;

private:
    // KitGunShot.cpp: the ray and the hit message.
    bool trace(const Vec3& origin, const Vec3& direction, float minDistance, RaycastHit& out) const;
    void deliver(const RaycastHit& hit, const Vec3& direction);
    SceneObject* holder() const;
    bool isHolderPart(const SceneObject& obj) const;
    void buildVisuals();
    void showFlash();
    void spawnImpact(const Vec3& point, const Vec3& normal, bool onBody);
    void spawnTracer(const Vec3& to);
    void playShot();
    // Tells the world's listeners (ShotReports) of the shot, once its hit has been delivered.
    void reportShot(const Shot& shot) const;

    float _cooldown = 0.0f;
    float _reloadLeft = 0.0f;
    float _flashLeft = 0.0f;
    Vec3 _aimOrigin{0.0f};
    Vec3 _aimDirection{0, 0, 1};
    std::optional<Shot> _lastShot;
    int _shots = 0;
    ObjectRef _flash;
};
} // namespace bt
