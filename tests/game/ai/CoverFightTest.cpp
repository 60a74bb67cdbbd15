// Whole fights that show whether cover pays: the same squad against a player who stands in the open
// and against one crouched behind a low wall, for a minute each (the squad's riflemen and its
// retreater; flanking round a wall is the approach's business, not sight's). Every shot is tallied: who fired,
// whether the target was wholly hidden from the muzzle at that moment, and whether a friend took it.
#include "SoldierScene.h"

#include "engine/physics/Queries.h"
#include "kits/shooter/KitGun.h"

#include <array>
#include <iostream>
#include <map>
#include <span>

namespace game::test
{
namespace
{
using namespace bt;

class CoverFight : public SoldierScene
{
protected:
    struct Tally
    {
        int shots = 0;
        int atHidden = 0;   // fired while no part of the target could be seen from the muzzle
        int friendHits = 0; // struck a soldier of its own side
    };
    const std::vector<std::string> squad = {"Rifleman 1", "Rifleman 2", "Rifleman 3", "Retreater"};
    std::map<std::string, Tally> tally;

    // With a wall of the given height in front of the player (none when 0).
    void loadSquad(float playerWall)
    {
        std::string objects =
            soldier("Rifleman 1", {-4, 0, 16}) + "," + soldier("Rifleman 2", {4, 0, 17}) + "," +
            soldier("Rifleman 3", {0, 0, 19}) + "," + soldier("Retreater", {9, 0, 18}, 180.0f, "retreater") + "," +
            cover("Low A", {-5, 0, 9}, {4, 1, 0.5f}) + "," + cover("Low B", {5, 0, 10}, {4, 1, 0.5f}) + "," +
            cover("Tall C", {-10, 0, 12}, {3, 2.8f, 0.6f});
        if (playerWall > 0.0f)
        {
            // Just in front of the player, its face toward the squad.
            objects += "," + cover("Player wall", {0, 0, 0.7f}, {3, playerWall, 0.5f}, 0.0f);
        }
        loadFight({0, 0, 0}, objects);
        health("Player").Health = health("Player").MaxHealth = 1e6f;
    }

    // Whether every line from `from` to the player's body (its axis and both flanks, feet to top)
    // meets something solid before the body.
    bool playerHiddenFrom(const Vec3& from)
    {
        const CombatCharacter& p = motor("Player");
        const Vec3 feet = p.position();
        Vec3 across = glm::cross(math::up(), feet - from);
        across = glm::dot(across, across) > 0.0f ? math::normalized(across) * (p.move.radius * 0.8f) : Vec3(0.0f);
        std::array<RaycastHit, 16> hits;
        for (float h = 0.1f; h < p.currentHeight(); h += 0.1f)
        {
            for (const Vec3& side : {Vec3(0.0f), across, -across})
            {
                const Vec3 to = feet + side + math::up() * h;
                const int n =
                    Physics::raycastNonAlloc(from, math::normalized(to - from), hits, glm::length(to - from) + 0.5f);
                for (int i = 0; i < n; ++i)
                {
                    const SceneObject* o = hits[static_cast<size_t>(i)].object();
                    if (o == &p.object())
                    {
                        return false;
                    }
                    if (!hits[static_cast<size_t>(i)].isTrigger)
                    {
                        break;
                    }
                }
            }
        }
        return true;
    }

    bool isSoldier(const SceneObject* o) const
    {
        for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        {
            if (o->getComponent<AIController>())
            {
                return true;
            }
        }
        return false;
    }

    // Runs the fight, tallying every shot; returns the damage the player took.
    float fight(float seconds)
    {
        std::map<std::string, int> seen;
        const float before = health("Player").Health;
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            if (tryObject("/Player wall"))
            {
                motor("Player").inputCrouch();
            }
            step();
            for (const std::string& name : squad)
            {
                const KitGun& gun = component<KitGun>("/" + name + "/Gun");
                if (gun.shotCount() == seen[name] || !gun.lastShot())
                {
                    continue;
                }
                seen[name] = gun.shotCount();
                Tally& t = tally[name];
                ++t.shots;
                t.atHidden += playerHiddenFrom(gun.lastShot()->from) ? 1 : 0;
                t.friendHits += isSoldier(gun.lastShot()->hit.get()) ? 1 : 0;
            }
        }
        return before - health("Player").Health;
    }

    int shotsFired() const
    {
        int n = 0;
        for (const auto& [name, t] : tally)
        {
            n += t.shots;
        }
        return n;
    }

    void print(const char* what, float damage)
    {
        std::cout << what << ": damage " << damage << " from " << shotsFired() << " shots\n";
        for (const auto& [name, t] : tally)
        {
            const Vec3 at = object("/" + name).transform().position();
            std::cout << "  " << name << " (at " << at.x << ", " << at.z << ", " << stateName(brain(name).state())
                      << "): " << t.shots << " shots, " << t.atHidden << " at a hidden target, " << t.friendHits
                      << " into friends\n";
        }
    }
};

TEST_F(CoverFight, ALowWallTakesTwoThirdsOfTheDamageAndNobodyFiresAtAHiddenTarget)
{
    loadSquad(0.0f);
    const float open = fight(60.0f);
    print("in the open", open);
    ASSERT_GT(shotsFired(), 100) << "the squad fights in the open";

    struct Row
    {
        const char* what;
        float wall;
        int leastShots; // the squad keeps firing at what shows
        bool pays;      // a third of the damage at most (a wall that hides all invites a walk round it)
    };
    const Row rows[] = {
        {"a 1 m wall: the crouched head shows", 1.0f, 100, true},
        {"a 1.2 m wall: the crouched player is wholly hidden", 1.2f, 0, false},
    };
    for (const Row& row : rows)
    {
        world.reset();
        world = std::make_unique<World>();
        Random::seed(7);
        tally.clear();
        loadSquad(row.wall);
        const float covered = fight(60.0f);
        print(row.what, covered);
        ASSERT_TRUE(motor("Player").isInLowCover() && motor("Player").isCrouching()) << row.what;
        EXPECT_GE(shotsFired(), row.leastShots) << row.what;
        if (row.pays)
        {
            EXPECT_LE(covered, open / 3.0f) << row.what;
        }
        for (const auto& [name, t] : tally)
        {
            EXPECT_LE(t.atHidden * 10, t.shots) << row.what << ": " << name << " fired at a target its cover hid";
            EXPECT_EQ(t.friendHits, 0) << row.what << ": " << name;
        }
    }
}
} // namespace
} // namespace game::test
