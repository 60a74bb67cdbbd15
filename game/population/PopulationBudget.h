// Fits the city's population to the device: when the frames stay over the budget for a few
// seconds, the spawner's live limits step down (the surplus out of view goes back to the pools),
// and when they stay well under it they step back up, never below a floor that keeps the streets
// alive and never above the spawner's caps (which the population density option sets). It watches
// only a run whose world follows the wall clock: a run stepped with a fixed frame time (headless,
// screenshots, --fixed-dt, the tests) is measured by no clock the player sees.
#pragma once

#include "engine/core/Core.h"
#include "game/population/FrameBudget.h"

#include <functional>

namespace game
{
class CreateAI;

class PopulationBudget : public bt::Component
{
    BT_COMPONENT(PopulationBudget, bt::Component)
public:
    static constexpr float CLOCK_WINDOW = 1.0f;    // seconds of wall clock per comparison
    static constexpr float CLOCK_TOLERANCE = 0.2f; // share of the window the two clocks may differ by

    float budgetMs = 16.7f;
    float overSeconds = 3.0f;
    float headroom = 0.7f;
    float underSeconds = 6.0f;
    int32_t steps = 5;        // from the caps down to the floor
    int32_t floorHumans = 30; // what the streets keep however slow the device
    int32_t floorVehicles = 10;
    bool watchAnyRun = false; // watch a fixed-step run too (a test that feeds frame times)

    static void describe(bt::TypeBuilder<PopulationBudget>& t);

    // Seconds from any fixed point; the wall clock unless a test hands in its own.
    std::function<double()> clock;

    int32_t level() const { return _level; } // steps from the floor: `steps` is the full city
    bool watching() const { return watchAnyRun || _realClock; }

    void onStart() override;
    void onUpdate() override;

private:
    // Whether the world's frames follow the wall clock, judged over each window.
    void compareClocks(float worldSeconds);
    void apply(CreateAI& spawner) const;
    static int32_t limitAt(int32_t floor, int32_t ceiling, int32_t level, int32_t steps);

    FrameBudget _budget;
    int32_t _level = 0;
    bool _realClock = false;
    double _lastWall = -1.0;
    double _windowWall = 0.0;
    double _windowWorld = 0.0;
};
} // namespace game
