// Small fight scenes for the soldiers' tests: flat walkable ground with its navigation mesh, a
// player character, covers, walls and soldiers made from the game's soldier templates.
#pragma once

#include "engine/core/Random.h"
#include "game/ai/AIController.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "tests/support/SceneFixture.h"

#include <string>

namespace game::test
{
class SoldierScene : public bt::test::SceneFixture
{
protected:
    SoldierScene() { bt::Random::seed(7); }

    // Ground, navigation and the player at `playerAt` facing +Z, plus the given objects (JSON
    // object definitions separated by commas, or empty).
    void loadFight(bt::Vec3 playerAt, const std::string& objects);

    static std::string soldier(const std::string& name, bt::Vec3 at, float yaw = 180.0f,
                               const std::string& kind = "rifleman", const std::string& brain = "");
    // A cover box centred at `at` on the ground; with yaw 180 its forward points to -Z.
    static std::string cover(const std::string& name, bt::Vec3 at, bt::Vec3 size, float yaw = 180.0f);
    // A solid box that is no cover.
    static std::string wall(const std::string& name, bt::Vec3 at, bt::Vec3 size, bool trigger = false);

    // Runs frames of 1/60 s.
    void run(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    AIController& brain(const std::string& name) { return component<AIController>("/" + name); }
    bt::CombatCharacter& motor(const std::string& name) { return component<bt::CombatCharacter>("/" + name); }
    CharacterHealth& health(const std::string& name) { return component<CharacterHealth>("/" + name); }
};

std::string vec(bt::Vec3 v);

// Whether every line from `from` to the target's body (its axis and both flanks, feet to top)
// meets something solid before the body: a shot from there has nothing of it to aim at.
bool isWhollyHidden(const bt::CombatCharacter& target, const bt::Vec3& from);

// Whether a shot from `from` came round a cover that stands between its target and the threat on
// the `threatSide` of it: from level with the cover or behind it, or past its ends.
bool isRoundTheCover(const bt::CoverObject& cover, const bt::Vec3& threatSide, const bt::Vec3& from);

// Whether `o` is a soldier or a part of one.
bool isSoldier(const bt::SceneObject* o);
} // namespace game::test
