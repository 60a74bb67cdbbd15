// Watches frame times against a budget and says when the population should step down (the frames
// stayed over budget for a while) or back up (they stayed well under it for a while). It keeps no
// clock of its own: the caller hands it each frame's duration, so a test can drive it with any.
#pragma once

namespace game
{
struct FrameBudgetSettings
{
    float budgetSeconds = 0.0167f; // a frame at 60 Hz
    float overSeconds = 3.0f;      // this long over budget without a break: one step down
    float headroom = 0.7f;         // frames under this share of the budget leave room to grow ...
    float underSeconds = 6.0f;     // ... and this long with room: one step up
    float settleSeconds = 2.0f;    // after a step, time for the frame to show what it changed
    // Frames are judged by their average over about this long, so a vsync'd game that alternates
    // one short and one long frame reads as the long frames it shows.
    float smoothSeconds = 0.5f;

    static FrameBudgetSettings Default() { return {}; }
};

class FrameBudget
{
public:
    enum class Step
    {
        Hold,
        Down,
        Up
    };

    explicit FrameBudget(const FrameBudgetSettings& settings = FrameBudgetSettings::Default());

    // One frame of `seconds`. An average between the headroom line and the budget breaks both runs.
    Step frame(float seconds);
    void reset();
    float average() const { return _average; }

    const FrameBudgetSettings& settings() const { return _settings; }

private:
    FrameBudgetSettings _settings;
    float _over = 0.0f;     // time spent over budget, frame after frame
    float _under = 0.0f;    // time spent with room to spare, frame after frame
    float _settle = 0.0f;   // time left before the next step may be taken
    float _average = -1.0f; // none yet
};
} // namespace game
