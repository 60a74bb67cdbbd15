/*
 * Brings a dead player back: OnDead counts the death and starts the revive routine, which waits,
 * then moves the character and refills its health. The object itself is kept, so no scene is
 * reloaded.
 */
#include "game/flow/PlayerRevival.h"

#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/HitRecord.h"

#include <string>

namespace game
{
using namespace bt;

BT_REGISTER_COMPONENT(PlayerRevival)

void PlayerRevival::describe(TypeBuilder<PlayerRevival>& t)
{
    t.field("spawnPoint", &PlayerRevival::spawnPoint)
        .field("reviveDelay", &PlayerRevival::reviveDelay)
        .method(ON_DEAD_MESSAGE, &PlayerRevival::OnDead);
}

void PlayerRevival::onCreate()
{
    // Remembered as the fallback for when no spawnPoint is set.
    _start = transform().position();
    _startRotation = transform().rotation();
}

void PlayerRevival::OnDead()
{
    ++_deaths;
    // The cast drops the fraction in the log only: a delay of 2.5 reads "2 s", yet the routine
    // waits the full 2.5.
    Log::info("the player died; reviving at the spawn point in " + std::to_string(static_cast<int>(reviveDelay)) +
              " s");
    startRoutine(revive());
}

Routine PlayerRevival::revive()
{
    co_await wait(reviveDelay);
    const SceneObject* spawn = spawnPoint.get();
    const Vec3 at = spawn ? spawn->transform().position() : _start;
    transform().setRotation(spawn ? spawn->transform().rotation() : _startRotation);
    if (CombatCharacter* c = getComponent<CombatCharacter>())
    {
        c->revive();
        c->placeAt(at);
    }
    if (CharacterHealth* h = getComponent<CharacterHealth>())
    {
        h->Health = h->MaxHealth;
    }
    Log::info("the player is revived at the spawn point");
}
} // namespace game
