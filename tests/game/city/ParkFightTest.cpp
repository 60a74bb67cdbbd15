// The park's squad in "freeRide2" against the player for a minute, as the city plays it: standing
// in the open between the squad and the park's north low wall, and crouched behind that wall. Every
// shot is tallied: who fired, from beside or behind the wall or not, and whether anything of the
// player showed from the muzzle.
#include "game/ai/AIController.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/CoverObject.h"
#include "kits/shooter/HitRecord.h"
#include "kits/shooter/KitGun.h"
#include "tests/game/ai/SoldierScene.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr int MINUTE = 60 * 60;

struct Tally
{
    int shots = 0;
    int atHidden = 0;        // fired while nothing of the player showed from the muzzle
    bt::Vec3 lastFrom{0.0f}; // where its last shot started
};

struct Fight
{
    float damage = 0.0f;
    float roundTheWall = 0.0f; // of it, dealt from beside or behind the wall
    int shots = 0;
    std::map<std::string, Tally> tally;
};

// The park squad told of the player at once; every other squad of the city taken out.
Fight parkFight(bool behindWall)
{
    bt::World world;
    Fight out;
    if (!test::loadCity(world))
    {
        return out;
    }
    std::vector<bt::SceneObject*> others;
    world.forEachObject(
        [&](bt::SceneObject& o)
        {
            if (o.name().rfind("Squad ", 0) == 0 && o.name() != "Squad Park")
            {
                others.push_back(&o);
            }
        });
    for (bt::SceneObject* o : others)
    {
        world.destroyNow(*o);
    }
    world.frame(DT);
    bt::SceneObject* player = world.findPath("/Player");
    bt::SceneObject* wallObject = world.find("Park LowWall 7");
    if (!player || !wallObject)
    {
        ADD_FAILURE() << "no player or no park wall";
        return out;
    }
    bt::CombatCharacter& motor = *player->getComponent<bt::CombatCharacter>();
    CharacterHealth& health = *player->getComponent<CharacterHealth>();
    const bt::CoverObject& wall = *wallObject->getComponent<bt::CoverObject>();
    // The wall faces away from the squad, which waits on its -Z side: behind it is its +Z side.
    const bt::Vec3 towardSquad = -wall.forward();
    bt::Vec3 at = wallObject->transform().position() + towardSquad * (behindWall ? -0.7f : 2.0f);
    at.y = wall.bottom();
    motor.placeAt(at);
    health.Health = health.MaxHealth = 1e5f;
    std::vector<AIController*> squad = world.findObjectsOfType<AIController>();
    for (AIController* b : squad)
    {
        world.sendMessage(b->object(), bt::ON_HIT_MESSAGE, bt::HitRecord{}, bt::Receiver::Optional);
    }
    std::map<const AIController*, int> seen;
    for (int frame = 0; frame < MINUTE; ++frame)
    {
        if (behindWall)
        {
            motor.inputCrouch();
        }
        const float before = health.Health;
        world.frame(DT);
        int hits = 0;
        int round = 0;
        for (const AIController* b : squad)
        {
            const bt::CombatCharacter* c = b->getComponent<bt::CombatCharacter>();
            const bt::KitGun* gun = c ? c->gun() : nullptr;
            if (!gun || gun->shotCount() == seen[b] || !gun->lastShot())
            {
                continue;
            }
            seen[b] = gun->shotCount();
            const bt::Vec3 from = gun->lastShot()->from;
            Tally& t = out.tally[b->object().name()];
            ++t.shots;
            ++out.shots;
            t.lastFrom = from;
            t.atHidden += test::isWhollyHidden(motor, from) ? 1 : 0;
            if (gun->lastShot()->hit.get() == player)
            {
                ++hits;
                round += test::isRoundTheCover(wall, towardSquad, from) ? 1 : 0;
            }
        }
        if (hits > 0)
        {
            out.roundTheWall += (before - health.Health) * static_cast<float>(round) / static_cast<float>(hits);
        }
    }
    EXPECT_EQ(motor.isCrouching(), behindWall);
    out.damage = health.MaxHealth - health.Health;
    return out;
}

void print(const char* what, const Fight& f)
{
    std::cout << what << ": damage " << f.damage << " (" << f.roundTheWall << " from beside or behind the wall) from "
              << f.shots << " shots\n";
    for (const auto& [name, t] : f.tally)
    {
        std::cout << "  " << name << ": " << t.shots << " shots, " << t.atHidden
                  << " at a hidden target, the last from " << t.lastFrom.x << ", " << t.lastFrom.y << ", "
                  << t.lastFrom.z << "\n";
    }
}

TEST(ParkFight, CrouchedBehindTheParksLowWallThePlayerTakesAThirdOfTheOpensDamageOverTheWall)
{
    const Fight open = parkFight(false);
    print("in the open", open);
    const Fight covered = parkFight(true);
    print("crouched behind the wall", covered);
    std::cout << "damage ratio " << covered.damage / open.damage << ", over the wall "
              << (covered.damage - covered.roundTheWall) / open.damage << "\n";
    ASSERT_GT(open.shots, 100) << "the squad fights the player in the open";
    EXPECT_GT(covered.shots, 0) << "the squad still fights the player behind the wall";
    // A soldier that walks round the wall (the flanker does) is counted apart: a player who stays
    // put is flanked.
    EXPECT_LE(covered.damage - covered.roundTheWall, open.damage / 3.0f) << "over the wall";
    for (const auto& [name, t] : covered.tally)
    {
        EXPECT_LE(t.atHidden * 10, t.shots) << name << " fired at a player its wall hid";
    }
}
} // namespace
} // namespace game
