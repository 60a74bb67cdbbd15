// Small scenes for the shooter kit's tests: flat ground, characters, walls and targets.
#pragma once

#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/HitRecord.h"
#include "kits/shooter/KitGun.h"
#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

namespace bt::test
{
// Remembers every "OnHit" its object receives.
class HitCounter : public Component
{
    BT_COMPONENT(HitCounter, Component)
public:
    std::vector<HitRecord> hits;
    static void describe(TypeBuilder<HitCounter>& t) { t.method(ON_HIT_MESSAGE, &HitCounter::OnHit); }
    void OnHit(const HitRecord& hit) { hits.push_back(hit); }
};

class ShooterScene : public SceneFixture
{
protected:
    // Ground plus the given objects (JSON object definitions separated by commas).
    void loadWith(const std::string& objects);
    // Runs frames of 1/60 s, calling `each` before every frame (to give intents).
    template <class F>
    void run(float seconds, F each)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            each();
            step();
        }
    }
    void run(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static std::string character(const std::string& name, Vec3 at, const std::string& extra = "",
                                 const std::string& children = "");
    static std::string gun(const std::string& name = "Gun", const std::string& extra = "");
    // A cover wall centred at `at`, facing +Z (the hiding side is -Z), `width` wide.
    static std::string wall(const std::string& name, Vec3 at, float width, float height, float yaw = 0.0f);
    static std::string target(const std::string& name, Vec3 at, bool trigger = false);
};
} // namespace bt::test
