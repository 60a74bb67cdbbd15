/*
 * Turns frame durations into a population level between 0 and `steps`, and hands that level to the
 * CreateAI on the same object as live limits. onStart has to run first: it builds the frame
 * budget, starts at the full level and makes sure there is a clock. Each update first checks the
 * world's time against the wall clock, and only a watched run feeds its frames to the budget,
 * whose Down and Up answers move the level by one.
 */
#include "game/population/PopulationBudget.h"

#include "game/population/CreateAI.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace game
{
namespace
{
double wallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

BT_REGISTER_COMPONENT(PopulationBudget)

void PopulationBudget::describe(bt::TypeBuilder<PopulationBudget>& t)
{
    t.field("budgetMs", &PopulationBudget::budgetMs, bt::Range{1, 1000})
        .onePerObject()
        .field("overSeconds", &PopulationBudget::overSeconds, bt::Range{0, 60})
        .field("headroom", &PopulationBudget::headroom, bt::Range{0, 1})
        .field("underSeconds", &PopulationBudget::underSeconds, bt::Range{0, 600})
        .field("steps", &PopulationBudget::steps, bt::Range{1, 100})
        .field("floorHumans", &PopulationBudget::floorHumans, bt::Range{0, 1000})
        .field("floorVehicles", &PopulationBudget::floorVehicles, bt::Range{0, 200})
        .field("watchAnyRun", &PopulationBudget::watchAnyRun);
}

void PopulationBudget::onStart()
{
    FrameBudgetSettings s = FrameBudgetSettings::Default();
    s.budgetSeconds = budgetMs / 1000.0f;
    s.overSeconds = overSeconds;
    s.headroom = headroom;
    s.underSeconds = underSeconds;
    _budget = FrameBudget(s);
    _level = steps; // the whole city until the frames say otherwise
    // A clock assigned before the start is kept. One must be set by now, because compareClocks
    // calls it without a check.
    if (!clock)
    {
        clock = wallSeconds;
    }
}

void PopulationBudget::onUpdate()
{
    const float frame = bt::Time::unscaledDeltaTime();
    // Comes before the early return because watching() depends on its verdict: skipped there, an
    // unwatched run could never become a watched one.
    compareClocks(frame);
    CreateAI* spawner = getComponent<CreateAI>();
    if (!watching() || !spawner)
    {
        return;
    }
    const FrameBudget::Step step = _budget.frame(frame);
    if (step == FrameBudget::Step::Hold || (step == FrameBudget::Step::Down && _level == 0) ||
        (step == FrameBudget::Step::Up && _level == steps))
    {
        return;
    }
    _level += step == FrameBudget::Step::Down ? -1 : 1;
    apply(*spawner);
}

void PopulationBudget::compareClocks(float worldSeconds)
{
    const double now = clock();
    if (_lastWall > now) // a clock that went back (another clock handed in): start the window again
    {
        _windowWall = 0.0;
        _windowWorld = 0.0;
    }
    else if (_lastWall >= 0.0)
    {
        // Not reached on the first call, when _lastWall is still -1 and there is no earlier
        // reading to subtract.
        _windowWall += now - _lastWall;
        _windowWorld += worldSeconds;
    }
    _lastWall = now;
    if (_windowWall < CLOCK_WINDOW)
    {
        return;
    }
    // For a window of 1.0 s of wall clock, 0.8 to 1.2 s of world time counts as real.
    const bool real = std::abs(_windowWorld - _windowWall) <= CLOCK_TOLERANCE * _windowWall;
    if (real != _realClock)
    {
        _budget.reset(); // a pause or a stall is no frame the player sat through
    }
    _realClock = real;
    _windowWall = 0.0;
    _windowWorld = 0.0;
}

int32_t PopulationBudget::limitAt(int32_t floor, int32_t ceiling, int32_t level, int32_t stepCount)
{
    // With a cap below the floor, the cap wins at every level.
    const int32_t low = std::min(floor, ceiling);
    const float share = static_cast<float>(level) / static_cast<float>(std::max(1, stepCount));
    // Floor 30, ceiling 80 and level 3 of 5 give 30 + 50 * 0.6 = 60; level 0 gives the floor
    // itself.
    return low + static_cast<int32_t>(std::lround(static_cast<float>(ceiling - low) * share));
}

void PopulationBudget::apply(CreateAI& spawner) const
{
    if (_level >= steps)
    {
        spawner.setLiveLimits(-1, -1); // back to the caps alone
        return;
    }
    spawner.setLiveLimits(limitAt(floorHumans, spawner.maxHumans, _level, steps),
                          limitAt(floorVehicles, spawner.maxVehicles, _level, steps));
}
} // namespace game
