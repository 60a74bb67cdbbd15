/*
 * Turns queued device events and per-frame script holds into held, down and up states. Events wait
 * in _pending until advance(), which lets each button take one change and carries the rest over,
 * so their order per button survives. The device and script states are then merged into _held, and
 * the edges come from comparing it with _prev, so advance() has to run once per frame.
 */
#include "engine/input/detail/ButtonBank.h"

#include <algorithm>

namespace bt::detail
{
ButtonBank::ButtonBank(int count)
    : _count(count), _device(static_cast<size_t>(count)), _script(static_cast<size_t>(count)),
      _held(static_cast<size_t>(count)), _prev(static_cast<size_t>(count)), _changed(static_cast<size_t>(count))
{
}

void ButtonBank::deviceEvent(int index, bool pressed)
{
    if (valid(index))
    {
        _pending.emplace_back(index, pressed);
    }
}

void ButtonBank::releaseAllDevice()
{
    // Queued events are replayed on a copy first, so a press still waiting in _pending also gets
    // its release, and a button already due to be released gets no second one.
    std::vector<uint8_t> eventual = _device;
    for (const auto& [index, pressed] : _pending)
    {
        eventual[static_cast<size_t>(index)] = pressed ? 1 : 0;
    }
    for (int i = 0; i < _count; ++i)
    {
        if (eventual[static_cast<size_t>(i)])
        {
            _pending.emplace_back(i, false);
        }
    }
}

void ButtonBank::setScriptHeld(int index)
{
    if (valid(index))
    {
        _script[static_cast<size_t>(index)] = 1;
    }
}

void ButtonBank::advance()
{
    std::fill(_changed.begin(), _changed.end(), 0);
    std::vector<std::pair<int, bool>> later;
    for (const auto& [index, pressed] : _pending)
    {
        const size_t i = static_cast<size_t>(index);
        // Press, release, press of one button in a single frame takes three frames: each advance()
        // applies the first and defers the others. An event that repeats the current state is
        // dropped and leaves _changed at 0.
        if (_changed[i])
        {
            later.emplace_back(index, pressed); // this button already changed this frame
        }
        else if (static_cast<bool>(_device[i]) != pressed)
        {
            _device[i] = pressed ? 1 : 0;
            _changed[i] = 1;
        }
    }
    _pending = std::move(later);

    _anyDown = false;
    _anyHeld = false;
    for (size_t i = 0; i < _held.size(); ++i)
    {
        // _prev must take the old value before _held is overwritten, or no edge would ever show.
        _prev[i] = _held[i];
        _held[i] = (_device[i] || _script[i]) ? 1 : 0;
        _anyDown = _anyDown || (_held[i] && !_prev[i]);
        _anyHeld = _anyHeld || _held[i];
    }
    std::fill(_script.begin(), _script.end(), 0);
}

void ButtonBank::reset()
{
    for (auto* v : {&_device, &_script, &_held, &_prev, &_changed})
    {
        std::fill(v->begin(), v->end(), 0);
    }
    _pending.clear();
    _anyDown = false;
    _anyHeld = false;
}
} // namespace bt::detail
