/*
 * Puts one combat character at a time into a small scene and checks how it stands, walks, aims,
 * changes guns, crouches, dies and is revived. Each test loads its scene with loadWith, runs a few
 * frames so the character can settle, and only then gives orders. Movement, sprint, crouch and
 * zoom intents last for a single frame, so they are repeated in the callback that run calls before
 * each step. Death arrives as a message to the object instead, and seating as a kinematic rigid
 * body.
 */
#include "kits/shooter/CharacterRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "ShooterTestScene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using Character = ShooterScene;

TEST_F(Character, StandsOnTheGroundWithAnUprightCapsuleOfItsStandingHeight)
{
    // The hero starts 0.2 above the ground, so the half second lets it drop and settle first.
    // position() is measured at the feet, which is why it should read 0 while topPosition() reads
    // 2.
    loadWith(character("Hero", {0, 0.2f, 0}));
    run(0.5f);
    const CombatCharacter& c = component<CombatCharacter>("/Hero");
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.position().y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(c.standingHeight(), 2.0f);
    EXPECT_FLOAT_EQ(c.currentHeight(), 2.0f);
    EXPECT_NEAR(c.topPosition().y, 2.0f, 0.05f);
    ASSERT_NE(object("/Hero").getComponent<CapsuleCollider>(), nullptr);
    EXPECT_TRUE(object("/Hero").transform().find("Figure")) << "a primitive figure stands in for a model";
}

TEST_F(Character, MovementIntentsAreConsumedEachFrameAtTheirStrength)
{
    // Every row starts at z = 0 and walks for one second, so the z reached equals the speed.
    // Strength scales the walking speed: 0.5 * 3.5 = 1.75.
    struct Case
    {
        float strength;
        bool sprint;
        bool crouch;
        float metresPerSecond;
    } cases[] = {{1.0f, false, false, 3.5f}, {0.5f, false, false, 1.75f}, {1.0f, true, false, 6.0f},
                 {1.0f, false, true, 2.0f}};
    for (const Case& k : cases)
    {
        // Each row needs a new world, or the hero would start where the last row left it. This
        // invalidates references into the old world, so c is looked up again after loading.
        world = std::make_unique<World>();
        loadWith(character("Hero", {0, 0, 0}));
        run(0.2f);
        CombatCharacter& c = component<CombatCharacter>("/Hero");
        run(1.0f, [&] {
            c.inputMovement({0, 0, 1}, k.strength);
            if (k.sprint)
            {
                c.inputSprint();
            }
            if (k.crouch)
            {
                c.inputCrouch();
            }
        });
        EXPECT_NEAR(c.position().z, k.metresPerSecond, 0.35f) << "strength " << k.strength;
        EXPECT_EQ(c.isCrouching(), k.crouch);
        EXPECT_NEAR(c.position().x, 0.0f, 0.05f);
        // Marks where the intents ended. The sprint covers 6 / 60 = 0.1 per frame, so the 0.2
        // allowed below is about two frames of coasting.
        const float z = c.position().z;
        run(0.5f);
        EXPECT_FALSE(c.isMoving()) << "without a new intent the character stops";
        EXPECT_LT(c.position().z - z, 0.2f);
        EXPECT_FALSE(c.isCrouching()) << "crouching is held by its intent too";
    }
}

TEST_F(Character, TurnsTowardItsWalkAndTowardItsLookTargetWhileAiming)
{
    loadWith(character("Hero", {0, 0, 0}, R"("startWeapon": 1)", gun()));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    run(0.5f, [&] { c.inputMovement({1, 0, 0}); });
    EXPECT_NEAR(object("/Hero").transform().forward().x, 1.0f, 0.01f);
    // The target is far away so that the walk hardly changes its direction. After roughly 1.75
    // along +X, the direction to z = -20 still has a z of about -0.996, inside the 0.01 tolerance.
    // The target is set once and stays, while the zoom has to be asked for on every frame.
    c.setLookTarget({0, 1.5f, -20});
    run(0.5f, [&] { c.inputZoom(); });
    EXPECT_NEAR(object("/Hero").transform().forward().z, -1.0f, 0.01f);
    EXPECT_TRUE(c.isZoomed());
    EXPECT_TRUE(c.isAiming());
    EXPECT_TRUE(c.isIntendingToAim());
    EXPECT_TRUE(c.isAimingPrecisely()) << "zoomed and standing still long enough";
    // One frame without inputZoom is enough to end both the zoom and the aim.
    step();
    EXPECT_FALSE(c.isZoomed()) << "zoom lasts only while it is asked for";
    EXPECT_FALSE(c.isAiming());
}

TEST_F(Character, ChangingWeaponTakesAMomentAndShowsOnlyTheHeldGun)
{
    // Guns take their slots in child order: Rifle is 1 and Pistol is 2. Slot 0 means empty hands,
    // and it is the starting slot when the scene gives no startWeapon.
    loadWith(character("Hero", {0, 0, 0}, "", gun("Rifle") + "," + gun("Pistol")));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    EXPECT_EQ(c.weaponCount(), 2);
    EXPECT_EQ(c.currentWeapon(), 0);
    EXPECT_FALSE(c.isGunReady()) << "unarmed";
    EXPECT_FALSE(object("/Hero/Rifle").activeSelf());

    c.inputWeapon(9);
    step();
    EXPECT_EQ(c.currentWeapon(), 2) << "a slot beyond the last one takes the last";
    EXPECT_TRUE(c.isChangingWeapon());
    // The new gun is visible from the first frame of the change but can't be used until the change
    // is over, so visibility must not be taken as readiness.
    EXPECT_FALSE(c.isGunReady());
    EXPECT_TRUE(object("/Hero/Pistol").activeSelf());
    EXPECT_FALSE(object("/Hero/Rifle").activeSelf());
    run(0.6f);
    EXPECT_FALSE(c.isChangingWeapon());
    EXPECT_TRUE(c.isGunReady());
    EXPECT_EQ(c.gun(), &component<KitGun>("/Hero/Pistol"));

    KitGun& pistol = component<KitGun>("/Hero/Pistol");
    EXPECT_FALSE(c.startReloading()) << "a full clip needs no reload";
    // Taking rounds out by hand gives the reload something to do, since a full clip refuses it.
    pistol.rounds = 4;
    EXPECT_TRUE(c.startReloading());
    EXPECT_FALSE(c.isGunReady()) << "reloading";
    EXPECT_FALSE(c.startReloading()) << "one reload at a time";
    // The wait is read from the gun, so it follows the default reload time, and the extra 0.1 s
    // covers rounding to whole frames.
    run(pistol.reloadTime + 0.1f);
    EXPECT_TRUE(c.isGunReady());
    EXPECT_EQ(pistol.loadedRounds(), pistol.clipSize);
}

TEST_F(Character, DiesOnTheMessageFallsLeavesTheRegistryAndStopsActing)
{
    loadWith(character("Hero", {0, 0, 0}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    // Asserted before the death, so that the null lookup afterwards proves a removal and not a
    // character that was never registered.
    ASSERT_NE(CharacterRegistry::get().find(object("/Hero")), nullptr);
    sendMessage(object("/Hero"), "OnDead");
    EXPECT_FALSE(c.isAlive());
    EXPECT_EQ(CharacterRegistry::get().find(object("/Hero")), nullptr);
    // This is the position of the character's own object, which stays where it died while the
    // parts of the figure fall separately.
    const Vec3 before = c.position();
    run(1.0f, [&] {
        c.inputMovement({0, 0, 1});
        c.inputZoom();
    });
    EXPECT_NEAR(glm::length(c.position() - before), 0.0f, 0.01f) << "a dead character ignores its intents";
    EXPECT_FALSE(c.isZoomed());
    EXPECT_TRUE(object("/Hero").activeInHierarchy()) << "its object stays for the routines on it";
    // The built figure went limp: its torso lies across the ground with the head beside it.
    EXPECT_TRUE(c.isRagdoll());
    // up().y is the cosine of the tilt, so a value under 0.5 means the torso has tipped more than
    // 60 degrees. The absolute value accepts a torso that ends up head down.
    EXPECT_LT(std::abs(object("/Hero/Figure/Torso").transform().up().y), 0.5f) << "the torso lies on the ground";
    EXPECT_LT(object("/Hero/Figure/Head").transform().position().y, 0.6f);
    EXPECT_TRUE(object("/Hero").getComponent<CapsuleCollider>()->isTrigger()) << "bullets pass the body";
}
TEST_F(Character, SeatedWithAKinematicBodyItPutsItsGunAwayAndIgnoresIntentsUntilItGetsOut)
{
    loadWith(character("Hero", {0, 0, 0}, R"("startWeapon": 1)", gun()));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    RigidBody& body = *object("/Hero").getComponent<RigidBody>();
    // The kinematic flag is all the character is given here; no call tells it that it has been
    // seated.
    body.setKinematic(true); // what getting into a car does
    run(0.5f, [&] {
        c.inputMovement({0, 0, 1});
        c.inputZoom();
    });
    EXPECT_NEAR(c.position().z, 0.0f, 0.01f);
    EXPECT_FALSE(c.isZoomed());
    EXPECT_FALSE(object("/Hero/Gun").activeSelf());
    // Clearing the flag is enough to bring the gun back. No weapon is asked for again, so the
    // character must have remembered its slot while seated.
    body.setKinematic(false);
    run(0.5f, [&] { c.inputMovement({0, 0, 1}); });
    EXPECT_GT(c.position().z, 1.0f);
    EXPECT_TRUE(object("/Hero/Gun").activeSelf());
    EXPECT_TRUE(c.isGunReady());
}

TEST_F(Character, ALevelFigureWithoutAModelGetsTheBuiltOneAndFallsWithIt)
{
    // "figure" names a child that exists but is empty. The built parts have to go under that
    // child, without a second "Figure" beside it, and the fall must find them there.
    loadWith(character("Hero", {0, 0, 0}, R"("figure": "Body")", R"({"name": "Body"})"));
    run(0.2f);
    EXPECT_FALSE(object("/Hero").transform().find("Figure"));
    EXPECT_TRUE(object("/Hero/Body").transform().find("Torso"));
    sendMessage(object("/Hero"), "OnDead");
    run(1.5f);
    EXPECT_LT(std::abs(object("/Hero/Body/Torso").transform().up().y), 0.5f);
    EXPECT_LT(object("/Hero/Body/Head").transform().position().y, 0.6f);
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
TEST_F(Character, CrouchingLowersTheBuiltFigureWithItsHeadStillRound)
{
    loadWith(character("Hero", {0, 0, 0}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    const Transform& head = object("/Hero/Figure/Head").transform();
    const Vec3 standingScale = head.lossyScale();
    // The head's position is its centre, so half its world height is added to get the top of the
    // skull.
    const float standingTop = head.position().y + standingScale.y * 0.5f;
    run(1.0f, [&] { c.inputCrouch(); });
    // An exact match after one second means the change of height has finished, so the measurements
    // below are not taken halfway down.
    ASSERT_FLOAT_EQ(c.currentHeight(), c.move.crouchHeight);
    const Vec3 s = head.lossyScale();
    // Equal and unchanged scales show that crouching moves the head down and does not squash the
    // figure as a whole.
    EXPECT_NEAR(s.y, s.x, 1e-4f) << "a sphere, not an ellipsoid";
    EXPECT_NEAR(s.x, standingScale.x, 1e-4f);
    const float top = head.position().y + s.y * 0.5f;
    EXPECT_LT(top, standingTop - 0.6f) << "the head ducks with the body";
    EXPECT_NEAR(top, c.currentHeight(), 0.15f);
    const Transform& torso = object("/Hero/Figure/Torso").transform();
    EXPECT_LT(torso.position().y + torso.lossyScale().y * 0.5f, head.position().y) << "the torso stays below the head";
    // No crouch intent is given during this second, so the character rises by itself. The head
    // reference is still used afterwards, so the figure must be moved back and not rebuilt.
    run(1.0f);
    EXPECT_NEAR(head.position().y + head.lossyScale().y * 0.5f, standingTop, 1e-3f) << "standing up again";
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
TEST_F(Character, AFatalShotKnocksTheLimpFigureAwayFromTheShooterAndRevivingStandsItUpAgain)
{
    loadWith(character("Hero", {0, 0, 0}));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    // Shot from the south (-z): the struck surface faces the shooter.
    HitRecord hit;
    hit.position = Vec3(0, 1.2f, -0.3f);
    // The normal points back at the shooter, so the push has to go against it, toward +z.
    hit.normal = Vec3(0, 0, -1);
    hit.damage = 100;
    sendMessage(object("/Hero"), ON_HIT_MESSAGE, hit);
    // The order matters: the death message carries no data, so the direction of the fall has to
    // come from the hit received just before it.
    sendMessage(object("/Hero"), ON_DEAD_MESSAGE);
    run(1.5f);
    ASSERT_TRUE(c.isRagdoll());
    const Transform& torso = object("/Hero/Figure/Torso").transform();
    EXPECT_GT(torso.position().z, 0.3f) << "fell away from the shot";
    EXPECT_LT(std::abs(torso.up().y), 0.5f);

    // No frame runs between this call and the next two checks, so revive itself must end the
    // ragdoll and remove the torso's rigid body. The upright pose is checked only after some
    // frames.
    c.revive();
    EXPECT_FALSE(c.isRagdoll());
    EXPECT_EQ(object("/Hero/Figure/Torso").getComponent<RigidBody>(), nullptr);
    run(0.2f);
    EXPECT_NEAR(torso.up().y, 1.0f, 1e-3f) << "standing on the figure again";
    EXPECT_NEAR(object("/Hero/Figure/Head").transform().position().y, 1.7f, 0.05f);
}
} // namespace
} // namespace bt::test
