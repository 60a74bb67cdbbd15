/*
 * Forwards free functions to the current world's InputKitSystem, so callers need not hold a world.
 * Getters answer 0 or false when there is no world or when an owner blocks input; setters do
 * nothing without a world. Setters still reach the system while input is blocked, so values set
 * then count once the block is lifted.
 */
#include "kits/input/InputKit.h"

#include "engine/input/Input.h"

#include "kits/input/InputKitSystem.h"

namespace bt::InputKit
{
InputKitSystem* find() { return World::exists() ? &World::current().system<InputKitSystem>() : nullptr; }

InputKitSystem& install(World& world) { return world.system<InputKitSystem>(); }

float getAxis(std::string_view name)
{
    const InputKitSystem* k = find();
    return k && !k->blocked() ? k->axis(name) : 0.0f;
}

bool isAxisDigital(std::string_view name)
{
    const InputKitSystem* k = find();
    return k && !k->blocked() && k->axisIsDigital(name);
}

bool getButton(std::string_view name)
{
    const InputKitSystem* k = find();
    return k && !k->blocked() && k->button(name);
}

bool getButtonDown(std::string_view name)
{
    const InputKitSystem* k = find();
    return k && !k->blocked() && k->buttonDown(name);
}

// A release that happens during a block is not reported afterwards, because the system keeps
// comparing frames meanwhile. Code that waits for the release should also check button state.
bool getButtonUp(std::string_view name)
{
    const InputKitSystem* k = find();
    return k && !k->blocked() && k->buttonUp(name);
}

void setAxis(std::string_view name, float value)
{
    if (InputKitSystem* k = find())
    {
        k->setAxis(name, value);
    }
}

void setAxis(const void* owner, std::string_view name, float value)
{
    if (InputKitSystem* k = find())
    {
        k->setAxis(owner, name, value);
    }
}

void pressButton(std::string_view name)
{
    if (InputKitSystem* k = find())
    {
        k->pressButton(name);
    }
}

void setButton(std::string_view name, bool held)
{
    if (InputKitSystem* k = find())
    {
        k->setButton(name, held);
    }
}
} // namespace bt::InputKit

namespace bt::InputKit
{
void blockGameInput(const void* owner, bool blocked)
{
    if (InputKitSystem* k = find())
    {
        k->setBlocked(owner, blocked);
    }
}

// Uses findSystem and accepts a null result, which means nothing is blocking.
bool gameInputBlocked()
{
    const InputKitSystem* k = World::exists() ? World::current().findSystem<InputKitSystem>() : nullptr;
    return k && k->blocked();
}

// Touch-first play shows the controls even when the world has no kit yet.
bool controlsShown()
{
    const InputKitSystem* k = World::exists() ? World::current().findSystem<InputKitSystem>() : nullptr;
    return (k && k->controlsAlwaysShown()) || Input::touchFirst();
}

void setControlsAlwaysShown(bool on)
{
    if (InputKitSystem* k = find())
    {
        k->setControlsAlwaysShown(on);
    }
}
} // namespace bt::InputKit
