/*
 * Keeps one shared table of layer names and collision masks, created with its defaults on first
 * use and put back to them by reset(). Names become indices by a linear search and indices become
 * single bits, so sets of layers can be combined with bit operations. Setters ignore an index
 * outside 0..31; the readers answer it with an empty name or false.
 */
#include "engine/core/Layers.h"

#include <array>

namespace bt::Layers
{
namespace
{
struct State
{
    std::array<std::string, COUNT> names;
    std::array<uint32_t, COUNT> collisionMasks;
    State() { resetState(); }
    void resetState()
    {
        names.fill("");
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "IgnoreRays";
        names[4] = "Water";
        names[5] = "UI";
        collisionMasks.fill(ALL);
    }
};

State& state()
{
    static State s;
    return s;
}
} // namespace

int nameToLayer(std::string_view name)
{
    if (name.empty())
    {
        return -1;
    }
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < COUNT; ++i)
    {
        if (state().names[static_cast<size_t>(i)] == name)
        {
            return i;
        }
    }
    return -1;
}

const std::string& layerToName(int layer)
{
    static const std::string none;
    return layer >= 0 && layer < COUNT ? state().names[static_cast<size_t>(layer)] : none;
}

void setName(int layer, std::string name)
{
    if (layer >= 0 && layer < COUNT)
    {
        state().names[static_cast<size_t>(layer)] = std::move(name);
    }
}

uint32_t mask(std::initializer_list<std::string_view> names)
{
    uint32_t m = 0;
    for (std::string_view n : names)
    {
        // An unknown name gives -1, and bit(-1) is 0, so it adds nothing. {"Water", "UI"} with the
        // default names gives 16 | 32 = 48.
        m |= bit(nameToLayer(n));
    }
    return m;
}

uint32_t defaultRayMask() { return ALL & ~bit(IGNORE_RAYS); }

bool collides(int a, int b)
{
    if (a < 0 || a >= COUNT || b < 0 || b >= COUNT)
    {
        return false;
    }
    return (state().collisionMasks[static_cast<size_t>(a)] & bit(b)) != 0;
}

void setCollides(int a, int b, bool collide)
{
    if (a < 0 || a >= COUNT || b < 0 || b >= COUNT)
    {
        return;
    }
    auto& m = state().collisionMasks;
    if (collide)
    {
        // Both rows change together because collides() reads only row a; updating one would make
        // the answer depend on argument order.
        m[static_cast<size_t>(a)] |= bit(b);
        m[static_cast<size_t>(b)] |= bit(a);
    }
    else
    {
        m[static_cast<size_t>(a)] &= ~bit(b);
        m[static_cast<size_t>(b)] &= ~bit(a);
    }
}

void reset() { state().resetState(); }
} // namespace bt::Layers
