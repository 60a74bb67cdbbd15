// Hands presses of the pointer (a finger, or the mouse acting as one) to the widgets under it, so
// on-screen buttons work the same from a real screen, a desktop mouse and an input script.
#pragma once

#include "engine/core/World.h"

namespace bt
{
class PointerPresses : public System
{
public:
    explicit PointerPresses(World&) {}
    // Right after input is read, before any game code looks at it.
    int order() const override { return -900; }
    void beginFrame(World& world) override;
};
} // namespace bt
