/*
 * Fires guns at objects lined up along +Z and checks who was hit, how often and with what data.
 * Most tests load a shooter with a drawn gun, let it settle for 0.2 s, set the look and fire
 * targets, then give the zoom and fire intents before every frame. Each HitCounter stores the hit
 * messages its own object receives, so an empty list proves that a shot passed by or stopped
 * earlier. The muzzle flash test has no character and calls the gun directly.
 */
#include "ShooterTestScene.h"

#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using Shooting = ShooterScene;

TEST_F(Shooting, AShotPassesTriggersAndTheShootersBodyAndHitsTheFirstSolidObject)
{
    // Fog, Dummy and Behind stand on one line at 4, 8 and 12 m, so a single line of fire tests all
    // three rules: pass the trigger, hit the first solid, stop there.
    loadWith(character("Shooter", {0, 0, 0}, R"("startWeapon": 1)", gun("Gun", R"("damage": 12)")) + "," +
             target("Fog", {0, 0, 4}, true) + "," + target("Dummy", {0, 0, 8}) + "," + target("Behind", {0, 0, 12}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Shooter");
    const Vec3 aimPoint(0, 1.4f, 8);
    c.setLookTarget(aimPoint);
    c.setFireTarget(aimPoint);
    run(0.6f, [&] {
        c.inputZoom();
        c.inputFire();
    });
    const auto& hits = component<HitCounter>("/Dummy").hits;
    // Must be an ASSERT: front() below is undefined on an empty vector.
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(component<HitCounter>("/Fog").hits.empty()) << "a trigger volume does not stop a bullet";
    EXPECT_TRUE(component<HitCounter>("/Behind").hits.empty()) << "only the first solid object is hit";
    EXPECT_TRUE(component<HitCounter>("/Shooter").hits.empty()) << "never the shooter's own body";
    EXPECT_EQ(hits.front().attacker.get(), &object("/Shooter"));
    EXPECT_FLOAT_EQ(hits.front().damage, 12.0f);
    // The dummy is centred at z 8, so a hit at 7.5 lies on the side toward the shooter, and its
    // normal points back along -Z.
    EXPECT_NEAR(hits.front().position.z, 7.5f, 0.05f) << "on the dummy's near face";
    EXPECT_NEAR(hits.front().normal.z, -1.0f, 0.05f);
    const KitGun& g = component<KitGun>("/Shooter/Gun");
    // Holds only while every shot lands on the dummy and no reload happens during the 0.6 s of
    // firing.
    EXPECT_EQ(g.loadedRounds(), g.clipSize - static_cast<int>(hits.size())) << "one round per hit";
    EXPECT_GT(c.recoilIntensity(), 0.0f) << "firing builds recoil";

    run(1.0f);
    EXPECT_FLOAT_EQ(c.recoilIntensity(), 0.0f) << "and it recovers";
    EXPECT_EQ(component<HitCounter>("/Dummy").hits.size(), hits.size()) << "no fire without the intent";
}

TEST_F(Shooting, FireRateAndAnEmptyClipLimitTheShots)
{
    loadWith(character("Shooter", {0, 0, 0}, R"("startWeapon": 1)",
                       gun("Gun", R"("fireRate": 10, "clipSize": 5, "rounds": 5, "reloadTime": 0.5)")) + "," +
             target("Dummy", {0, 0, 6}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Shooter");
    c.setLookTarget({0, 1.4f, 6});
    c.setFireTarget({0, 1.4f, 6});
    run(1.0f, [&] {
        c.inputZoom();
        c.inputFire();
    });
    // Exactly five also means that no sixth round was fired after a reload within this second.
    EXPECT_EQ(component<HitCounter>("/Dummy").hits.size(), 5u) << "the clip runs dry";
    const KitGun& g = component<KitGun>("/Shooter/Gun");
    // Either state is accepted because the 0.5 s reload may or may not be over when the run ends.
    // An empty clip that is not reloading fails.
    EXPECT_TRUE(g.isReloading() || g.loadedRounds() == 5) << "pulling the trigger on an empty clip reloads";
}

TEST_F(Shooting, FiringFromTheCameraPassesWhatLiesBehindTheShooter)
{
    // A post between the camera and the shooter would block a ray traced from the camera.
    loadWith(character("Shooter", {0, 0, 0}, R"("startWeapon": 1)", gun()) + "," + target("Post", {0, 0, -2}) +
             "," + target("Dummy", {0, 0, 8}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Shooter");
    c.setLookTarget({0, 1.5f, 8});
    c.setFireTarget({0, 1.5f, 8});
    run(0.5f, [&] {
        // The camera point is given again every frame, ahead of the intents. The line from it to
        // the target crosses z -2 at about x 0.42, y 1.92, one sixth of the way along, where the
        // post stands.
        c.fireFrom({0.5f, 2.0f, -4});
        c.inputZoom();
        c.inputFire();
    });
    EXPECT_FALSE(component<HitCounter>("/Dummy").hits.empty());
    EXPECT_TRUE(component<HitCounter>("/Post").hits.empty());
}

TEST_F(Shooting, TheGunsAimRaySeesTheFirstSolidColliderAhead)
{
    loadWith(character("Shooter", {0, 0, 0}, R"("startWeapon": 1)", gun()) + "," + target("Fog", {0, 0, 3}, true) +
             "," + target("Friend", {0, 0, 6}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Shooter");
    c.setFireTarget({0, 1.4f, 6});
    run(0.3f);
    RaycastHit hit;
    // The ray is queried without any fire intent, so this checks what the gun points at, not what
    // a bullet hit. The hit is read only if the call succeeded.
    ASSERT_TRUE(c.gun()->aimRay(hit));
    EXPECT_EQ(hit.object(), &object("/Friend"));
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
using Shooting = ShooterScene;

TEST_F(Shooting, AHitOnACarGoesToTheColliderObjectNotToTheCarsRoot)
{
    // Both the root and its child carry a HitCounter, so the test can tell which of the two got
    // the message. The box spans heights 0 to 1.6 and begins at z 6, so aiming at height 1.0 meets
    // it.
    loadWith(character("Shooter", {0, 0, 0}, R"("startWeapon": 1)", gun()) + R"(,
        {"name": "Car", "position": [0, 0, 8], "components": [{"type": "RigidBody", "isKinematic": true},
            {"type": "HitCounter"}],
         "children": [{"name": "Body", "tag": "VehicleCollider", "components": [
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [2, 1.6, 4]}, {"type": "HitCounter"}]}]})");
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Shooter");
    c.setLookTarget({0, 1.0f, 8});
    c.setFireTarget({0, 1.0f, 8});
    run(0.5f, [&] {
        c.inputZoom();
        c.inputFire();
    });
    EXPECT_FALSE(component<HitCounter>("/Car/Body").hits.empty());
    EXPECT_TRUE(component<HitCounter>("/Car").hits.empty());
}
TEST_F(Shooting, AShotFlashesAShortBrightConeOffTheMuzzleAndAFaintGlowGoneInAFewFrames)
{
    loadWith(R"({"name": "Gun", "position": [0, 1, 0], "components": [{"type": "KitGun"}]})");
    step();
    KitGun& g = component<KitGun>("/Gun");
    ParticleSystem& particles = world->system<ParticleSystem>();
    // Emptied so that the counts below include only particles made by this one shot.
    particles.clear();
    ASSERT_TRUE(g.fire({0, 1, 0}, {0, 0, 1}));
    const Vec3 muzzle = g.muzzlePosition();
    int cone = 0, glow = 0;
    for (const Particle& p : particles.particles())
    {
        // The flash is picked out as additive particles that have not aged yet; no frame may run
        // between firing and this loop, or they would be skipped.
        if (p.progress() > 0.0f || !p.additive)
        {
            continue; // sparks where the shot ended, not the flash
        }
        const Vec3 off = p.position - muzzle;
        // Small and nearly opaque sprites count as the cone; any other fresh additive particle
        // counts as glow and must be faint.
        if (p.startSize <= 0.25f && p.startColor.a >= 0.9f)
        {
            ++cone;
            EXPECT_GE(off.z, 0.0f) << "off the muzzle, along the barrel";
            EXPECT_LE(off.z, 0.3f);
            EXPECT_LT(std::hypot(off.x, off.y), 0.01f);
        }
        else
        {
            ++glow;
            EXPECT_LE(p.startColor.a, 0.25f) << "a wide light must be faint, not a ball of fire";
        }
        EXPECT_LE(p.life, 0.06f);
    }
    // Without these counts the loop would pass even if the shot made no flash at all.
    EXPECT_GE(cone, 3) << "a cone of a few sprites";
    EXPECT_EQ(glow, 1) << "and the light it throws";
    for (const MeshRenderer* r : object("/Gun").getComponentsInChildren<MeshRenderer>(true))
    {
        EXPECT_EQ(r->object().name(), "Barrel") << "no shape of fire stands on the gun";
    }
    // Six frames of 1/60 s are 0.1 s, longer than the 0.06 s life allowed above. Particles farther
    // than 0.5 m from the muzzle may live on.
    step(6);
    for (const Particle& p : particles.particles())
    {
        EXPECT_GT(math::length(p.position - muzzle), 0.5f) << "the flash is gone a tenth of a second later";
    }
}
} // namespace
} // namespace bt::test
