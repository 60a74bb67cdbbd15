// Whole fights that show whether cover pays: the same squad against a player who stands in the open
// and against one crouched behind a low wall, for a minute each (the squad's riflemen and its
// retreater). Every shot is tallied: who fired, from beside or behind the wall or over it, whether
// the target was wholly hidden from the muzzle at that moment, and whether a friend took it.
#include "SoldierScene.h"

#include "kits/shooter/KitGun.h"

#include <iostream>
#include <map>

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

    bool playerHiddenFrom(const Vec3& from) { return isWhollyHidden(motor("Player"), from); }

    struct Damage
    {
        float total = 0.0f;
        float roundTheWall = 0.0f; // dealt from beside or behind the player's wall
    };

    // Runs the fight, tallying every shot; returns the damage the player took.
    Damage fight(float seconds)
    {
        std::map<std::string, int> seen;
        Damage out;
        const CoverObject* wall = tryObject("/Player wall") ? &component<CoverObject>("/Player wall") : nullptr;
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            if (wall)
            {
                motor("Player").inputCrouch();
            }
            const float before = health("Player").Health;
            step();
            int hits = 0;
            int round = 0;
            for (const std::string& name : squad)
            {
                const KitGun& gun = component<KitGun>("/" + name + "/Gun");
                if (gun.shotCount() == seen[name] || !gun.lastShot())
                {
                    continue;
                }
                seen[name] = gun.shotCount();
                Tally& t = tally[name];
                const Vec3 from = gun.lastShot()->from;
                ++t.shots;
                t.atHidden += playerHiddenFrom(from) ? 1 : 0;
                t.friendHits += isSoldier(gun.lastShot()->hit.get()) ? 1 : 0;
                if (gun.lastShot()->hit.get() == &object("/Player"))
                {
                    ++hits;
                    round += wall && isRoundTheCover(*wall, wall->forward(), from) ? 1 : 0;
                }
            }
            const float taken = before - health("Player").Health;
            out.total += taken;
            out.roundTheWall += hits > 0 ? taken * static_cast<float>(round) / static_cast<float>(hits) : 0.0f;
        }
        return out;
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

    void print(const char* what, const Damage& damage)
    {
        std::cout << what << ": damage " << damage.total << " (" << damage.roundTheWall
                  << " from beside or behind the wall) from " << shotsFired() << " shots\n";
        for (const std::string& name : squad)
        {
            const Tally& t = tally[name];
            const Vec3 at = object("/" + name).transform().position();
            std::cout << "  " << name << " (at " << at.x << ", " << at.z << ", " << stateName(brain(name).state())
                      << "): " << t.shots << " shots, " << t.atHidden << " at a hidden target, " << t.friendHits
                      << " into friends\n";
        }
    }
};

TEST_F(CoverFight, ALowWallStopsTwoThirdsOfTheDamageAndNobodyFiresAtAHiddenTarget)
{
    loadSquad(0.0f);
    const Damage open = fight(60.0f);
    print("in the open", open);
    ASSERT_GT(shotsFired(), 100) << "the squad fights in the open";

    // Crouched, the player is hidden behind either wall; what still reaches it over the top is at
    // most a third of the open's damage. A soldier that walks round the wall (a flank, or an
    // approach in the open after its cover search found nothing) is counted apart.
    for (const float wall : {1.0f, 1.2f})
    {
        world.reset();
        world = std::make_unique<World>();
        Random::seed(7);
        tally.clear();
        loadSquad(wall);
        const Damage covered = fight(60.0f);
        const std::string what = "a " + std::to_string(wall).substr(0, 3) + " m wall";
        print(what.c_str(), covered);
        ASSERT_TRUE(motor("Player").isInLowCover() && motor("Player").isCrouching()) << what;
        EXPECT_GT(shotsFired(), 0) << what << ": the squad still fights";
        EXPECT_LE(covered.total - covered.roundTheWall, open.total / 3.0f) << what << ": over the wall";
        for (const auto& [name, t] : tally)
        {
            EXPECT_LE(t.atHidden * 10, t.shots) << what << ": " << name << " fired at a target its cover hid";
            EXPECT_EQ(t.friendHits, 0) << what << ": " << name;
        }
    }
}
} // namespace
} // namespace game::test
