// Twenty soldiers fighting the player in the city (the test town while the city is missing): the
// brain's cost per soldier-frame (p50, p95), the cover search's p95 (goal at most 0.2 ms), sight
// rays per frame, and heap allocations per frame in the steady state (after the first 600 frames
// of the fight; goal 0 inside the brains), counted by the counting allocator below. Then the town's
// plaza squad for a minute against the player in the open and crouched behind the plaza's low wall:
// the cover damage ratio (goal at most a third), with the shots fired in each case, the share of the
// covered damage dealt by soldiers who came round the wall, and what reached the player over it.
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavMesh.h"
#include "game/ai/AIController.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/CoverObject.h"
#include "kits/shooter/HitRecord.h"
#include "kits/shooter/KitGun.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Replacing the global allocation functions with malloc and free is what they are for; g++ 12 still
// takes each inlined pair for a mismatched new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

// The counting allocator: every allocation of the program goes through here.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bt
{
namespace
{
constexpr int SOLDIERS = 20;
constexpr int WARM_UP_FRAMES = 600;
constexpr int MEASURED_FRAMES = 600;
constexpr float FRAME = 1.0f / 60.0f;
const char* KINDS[] = {"soldiers/rifleman", "soldiers/rifleman", "soldiers/flanker", "soldiers/retreater"};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
    {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// Where the fight happens: at the scene's first soldier, or in the middle of the map; the player
// stands 18 m in front of it.
Vec3 battlefield(World& world, Vec3& playerAt)
{
    const std::vector<game::AIController*> squad = world.findObjectsOfType<game::AIController>();
    const Vec3 at = squad.empty() ? Vec3(0.0f, 0.0f, 20.0f) : squad.front()->transform().position();
    const Vec3 facing = squad.empty() ? Vec3(0.0f, 0.0f, -1.0f) : squad.front()->transform().forward();
    playerAt = at + facing * 18.0f;
    return at;
}

// Tops the scene's soldiers up to twenty, on a grid around the squad, facing the player.
void addSoldiers(World& world, const Vec3& squad, const Vec3& playerAt)
{
    int have = static_cast<int>(world.findObjectsOfType<game::AIController>().size());
    NavMesh& mesh = NavMesh::get();
    for (int i = 0; have < SOLDIERS && i < 200; ++i)
    {
        const Vec3 wanted =
            squad + Vec3(-20.0f + 5.0f * static_cast<float>(i % 9), 0.0f, -2.0f + 4.0f * static_cast<float>(i / 9));
        Vec3 at(0.0f);
        if (!mesh.samplePosition(wanted, at, 2.0f, 0xFFFFFFFFu))
        {
            continue;
        }
        const Vec3 toPlayer = playerAt - at;
        const float yaw = std::atan2(toPlayer.x, toPlayer.z) * math::RAD2DEG;
        if (instantiate(Templates::find(KINDS[have % 4]), at, math::fromEuler(0, yaw, 0)))
        {
            ++have;
        }
    }
}

void BM_SoldiersFightThePlayer(benchmark::State& state)
{
    std::vector<std::string> errors;
    SceneManager::loadProject(errors);
    const char* scene = SceneManager::sceneIndex("freeRide2") >= 0 ? "freeRide2" : "town";
    for (auto _ : state)
    {
        World world;
        if (!SceneManager::loadSceneNow(world, scene))
        {
            state.SkipWithError("the scene does not load");
            return;
        }
        SceneObject* player = world.findWithTag("Player");
        game::CharacterHealth* health = player ? player->getComponent<game::CharacterHealth>() : nullptr;
        CombatCharacter* motor = player ? player->getComponent<CombatCharacter>() : nullptr;
        if (!health || !motor)
        {
            state.SkipWithError("no player");
            return;
        }
        // The player stands 18 m in front of the squad and cannot die: the fight goes on.
        world.frame(FRAME);
        Vec3 playerAt(0.0f);
        const Vec3 squad = battlefield(world, playerAt);
        motor->placeAt(playerAt);
        health->Health = health->MaxHealth = 1e9f;
        addSoldiers(world, squad, playerAt);

        // The brains run here, one by one, so each can be timed; the world runs everything else.
        std::vector<game::AIController*> brains = world.findObjectsOfType<game::AIController>();
        for (game::AIController* b : brains)
        {
            b->setEnabled(false);
        }
        // Room for every figure up front: the bench's own lists must not count as the brains'.
        std::vector<double> brainCosts;
        std::vector<double> coverSearches;
        brainCosts.reserve(brains.size() * MEASURED_FRAMES);
        coverSearches.reserve(brains.size() * MEASURED_FRAMES);
        std::vector<int> searchesSeen(brains.size(), 0);
        long brainAllocations = 0;
        long frameAllocations = 0;
        long rays = 0;
        for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame)
        {
            const bool measured = frame >= WARM_UP_FRAMES;
            const int raysBefore = game::AIController::totalSightRays();
            const long allocationsBefore = g_allocations.load();
            for (size_t i = 0; i < brains.size(); ++i)
            {
                game::AIController* b = brains[i];
                const long before = g_allocations.load();
                const auto started = std::chrono::steady_clock::now();
                b->onUpdate();
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                const long allocated = g_allocations.load() - before;
                if (measured)
                {
                    brainAllocations += allocated;
                    brainCosts.push_back(seconds);
                    if (b->coverSearches() != searchesSeen[i])
                    {
                        coverSearches.push_back(b->lastCoverSearchSeconds());
                    }
                }
                searchesSeen[i] = b->coverSearches();
            }
            world.frame(FRAME);
            if (measured)
            {
                rays += game::AIController::totalSightRays() - raysBefore;
                frameAllocations += g_allocations.load() - allocationsBefore;
            }
        }
        int aware = 0;
        for (game::AIController* b : brains)
        {
            aware += b->IsAware() ? 1 : 0;
        }
        const double frames = MEASURED_FRAMES;
        state.counters["soldiers"] = static_cast<double>(brains.size());
        state.counters["aware"] = aware;
        state.counters["brain_p50_us"] = percentile(brainCosts, 0.5) * 1e6;
        state.counters["brain_p95_us"] = percentile(brainCosts, 0.95) * 1e6;
        state.counters["cover_searches"] = static_cast<double>(coverSearches.size());
        state.counters["cover_p95_ms"] = percentile(coverSearches, 0.95) * 1e3;
        state.counters["rays_per_frame"] = static_cast<double>(rays) / frames;
        state.counters["brain_allocs_per_frame"] = static_cast<double>(brainAllocations) / frames;
        state.counters["frame_allocs_per_frame"] = static_cast<double>(frameAllocations) / frames;
        std::printf("soldiers %zu aware %d: brain p50 %.1f us p95 %.1f us per soldier-frame; cover search p95 %.3f ms "
                    "(%zu searches); %.1f sight rays per frame; %.2f allocations per frame in the brains, %.1f in "
                    "the whole frame\n",
                    brains.size(), aware, percentile(brainCosts, 0.5) * 1e6, percentile(brainCosts, 0.95) * 1e6,
                    percentile(coverSearches, 0.95) * 1e3, coverSearches.size(), static_cast<double>(rays) / frames,
                    static_cast<double>(brainAllocations) / frames, static_cast<double>(frameAllocations) / frames);
    }
}
BENCHMARK(BM_SoldiersFightThePlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Outcome
{
    float damage = 0.0f;
    float flankDamage = 0.0f; // dealt from beside or behind the player's wall
    int shots = 0;
};

// Whether a shot fired from `from` came round the wall: from behind its line or past its ends.
bool roundTheWall(const SceneObject& wallObject, const CoverObject& wall, const Vec3& from)
{
    const Vec3 d = from - wallObject.transform().position();
    return glm::dot(d, wall.forward()) < wall.halfDepth() || std::abs(glm::dot(d, wall.right())) > wall.halfWidth();
}

// The plaza squad of the town, told of the player at once, against the player at the plaza's own
// low wall at the far (southern) end of the square, 6 m wide and a metre high: crouched behind it,
// or standing 2 m in front of it in the open.
Outcome plazaFight(bool behindWall)
{
    Random::seed(7); // both fights from the same draws, whatever ran before
    World world;
    Outcome out;
    if (!SceneManager::loadSceneNow(world, "town"))
    {
        return out;
    }
    SceneObject* player = world.findWithTag("Player");
    game::CharacterHealth* health = player ? player->getComponent<game::CharacterHealth>() : nullptr;
    CombatCharacter* motor = player ? player->getComponent<CombatCharacter>() : nullptr;
    SceneObject* wallObject = world.find("LowWall B");
    const CoverObject* wall = wallObject ? wallObject->getComponent<CoverObject>() : nullptr;
    if (!health || !motor || !wall)
    {
        return out;
    }
    world.frame(FRAME);
    Vec3 at = wallObject->transform().position() + wall->forward() * (behindWall ? -0.7f : 2.0f);
    at.y = 0.0f;
    motor->placeAt(at);
    // Tough enough to last the minute, small enough that a 3-point hit still counts in a float.
    health->Health = health->MaxHealth = 1e5f;
    std::vector<game::AIController*> squad = world.findObjectsOfType<game::AIController>();
    std::vector<int> seen(squad.size(), 0);
    for (game::AIController* b : squad)
    {
        world.sendMessage(b->object(), ON_HIT_MESSAGE, HitRecord{}, Receiver::Optional);
    }
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        if (behindWall)
        {
            motor->inputCrouch();
        }
        const float before = health->Health;
        world.frame(FRAME);
        int hits = 0;
        int flankHits = 0;
        for (size_t i = 0; i < squad.size(); ++i)
        {
            const CombatCharacter* c = squad[i]->getComponent<CombatCharacter>();
            const KitGun* gun = c ? c->gun() : nullptr;
            if (!gun || gun->shotCount() == seen[i])
            {
                continue;
            }
            out.shots += gun->shotCount() - seen[i];
            seen[i] = gun->shotCount();
            if (gun->lastShot() && gun->lastShot()->hit.get() == player)
            {
                ++hits;
                flankHits += roundTheWall(*wallObject, *wall, gun->lastShot()->from) ? 1 : 0;
            }
        }
        if (hits > 0)
        {
            out.flankDamage += (before - health->Health) * static_cast<float>(flankHits) / static_cast<float>(hits);
        }
    }
    out.damage = health->MaxHealth - health->Health;
    return out;
}

void BM_CoverDamageRatio(benchmark::State& state)
{
    std::vector<std::string> errors;
    SceneManager::loadProject(errors);
    for (auto _ : state)
    {
        const Outcome open = plazaFight(false);
        const Outcome covered = plazaFight(true);
        const double ratio = open.damage > 0.0f ? covered.damage / open.damage : 0.0;
        const double flankShare = covered.damage > 0.0f ? covered.flankDamage / covered.damage : 0.0;
        const double overTheWall = open.damage > 0.0f ? (covered.damage - covered.flankDamage) / open.damage : 0.0;
        state.counters["cover_damage_ratio"] = ratio;
        state.counters["flank_share"] = flankShare;
        state.counters["over_the_wall_ratio"] = overTheWall;
        std::printf("cover damage ratio %.3f (open: %.1f health per second from %d shots; behind a low wall: %.1f "
                    "from %d shots, %.0f%% of it from beside or behind the wall; over the wall %.3f of the open's)\n",
                    ratio, open.damage / 60.0f, open.shots, covered.damage / 60.0f, covered.shots, flankShare * 100.0,
                    overTheWall);
    }
}
BENCHMARK(BM_CoverDamageRatio)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace bt

BENCHMARK_MAIN();
