// A revival for sandboxes and fight tests: when the player's health runs out ("OnDead") the same
// player object stands up again at the spawn point a few seconds later, with full health, and the
// log says so. The game's scenes do not use it: their player shows the game-over menu instead
// (ResetOnDeath). Soldiers keep it as their enemy, since a brain never picks another.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class PlayerRevival : public bt::Component
{
    BT_COMPONENT(PlayerRevival, bt::Component)
public:
    static void describe(bt::TypeBuilder<PlayerRevival>& t);

    bt::ObjectRef spawnPoint; // unset: where the player stood when the scene started
    float reviveDelay = 4.0f; // seconds from death to revival

    int deaths() const { return _deaths; }

    void OnDead();
    void onCreate() override;

private:
    bt::Routine revive();

    bt::Vec3 _start{0.0f};
    bt::Quat _startRotation{1, 0, 0, 0};
    int _deaths = 0;
};
} // namespace game
