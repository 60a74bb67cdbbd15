// Held states of a set of buttons (keys, mouse buttons, gamepad buttons) fed by device events and
// by an input script, with the edges of the frame. A device button changes at most once per frame:
// a press and a release that both arrive between two frames read as a one-frame press, so down,
// held and up are each seen and down and up exactly once per press, however short it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bt::detail
{
class ButtonBank
{
public:
    explicit ButtonBank(int count);

    int count() const { return _count; }
    // Queued in arrival order until the next advance(); out-of-range indices are ignored.
    void deviceEvent(int index, bool pressed);
    // Releases everything the devices hold once the queued events have been applied (focus lost).
    void releaseAllDevice();
    // Held by the script in the coming frame; cleared by advance().
    void setScriptHeld(int index);
    // Starts a frame: applies at most one queued change per button, then the script's state.
    void advance();
    // Forgets every state and queued event.
    void reset();

    bool held(int index) const { return valid(index) && _held[static_cast<size_t>(index)]; }
    bool down(int index) const { return valid(index) && _held[static_cast<size_t>(index)] && !_prev[static_cast<size_t>(index)]; }
    bool up(int index) const { return valid(index) && !_held[static_cast<size_t>(index)] && _prev[static_cast<size_t>(index)]; }
    bool anyDown() const { return _anyDown; }
    bool anyHeld() const { return _anyHeld; }

private:
    bool valid(int index) const { return index >= 0 && index < _count; }

    int _count;
    std::vector<uint8_t> _device; // as the devices' events left it, one change per frame
    std::vector<uint8_t> _script;
    std::vector<uint8_t> _held;
    std::vector<uint8_t> _prev;
    std::vector<uint8_t> _changed;
    std::vector<std::pair<int, bool>> _pending;
    bool _anyDown = false;
    bool _anyHeld = false;
};
} // namespace bt::detail
