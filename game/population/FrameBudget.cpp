#include "game/population/FrameBudget.h"

#include <algorithm>

namespace game
{
FrameBudget::FrameBudget(const FrameBudgetSettings& settings) : _settings(settings) {}

void FrameBudget::reset()
{
    _over = 0.0f;
    _under = 0.0f;
    _settle = 0.0f;
    _average = -1.0f;
}

FrameBudget::Step FrameBudget::frame(float seconds)
{
    if (!(seconds >= 0.0f)) // a NaN or negative duration is no frame
    {
        return Step::Hold;
    }
    if (_average < 0.0f)
    {
        _average = seconds;
    }
    else
    {
        const float weight = _settings.smoothSeconds > 0.0f ? std::min(1.0f, seconds / _settings.smoothSeconds) : 1.0f;
        _average += (seconds - _average) * weight;
    }
    const bool over = _average > _settings.budgetSeconds;
    const bool roomy = _average < _settings.budgetSeconds * _settings.headroom;
    _over = over ? _over + seconds : 0.0f;
    _under = roomy ? _under + seconds : 0.0f;
    if (_settle > 0.0f)
    {
        // What the last step changed takes a moment to show; runs measured across it would judge
        // the old population.
        _settle -= seconds;
        _over = 0.0f;
        _under = 0.0f;
        return Step::Hold;
    }
    if (_over >= _settings.overSeconds || _under >= _settings.underSeconds)
    {
        const Step step = _over > 0.0f ? Step::Down : Step::Up;
        _over = 0.0f;
        _under = 0.0f;
        _settle = _settings.settleSeconds;
        return step;
    }
    return Step::Hold;
}
} // namespace game
