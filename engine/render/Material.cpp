/*
 * Stores colours under numeric ids, which one process-wide table hands out per name, and keeps a
 * second table of materials shared by name.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace bt
{
namespace
{
struct PropertyNames
{
    std::unordered_map<std::string, int> ids;
};

PropertyNames& propertyNames()
{
    static PropertyNames names;
    return names;
}

std::map<std::string, std::shared_ptr<Material>, std::less<>>& sharedMaterials()
{
    // std::less<> lets find() take a string_view without building a string.
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    return materials;
}
} // namespace

int Material::propertyToId(std::string_view name)
{
    auto& ids = propertyNames().ids;
    auto it = ids.find(std::string(name));
    if (it != ids.end())
    {
        return it->second;
    }
    // Ids count up from 1 in order of first use. Names are never removed, so no id is given twice.
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

int Material::colorId()
{
    static const int id = propertyToId("_Color");
    return id;
}

int Material::maskColorId()
{
    static const int id = propertyToId("_MaskColor");
    return id;
}

void Material::setColor(int propertyId, Color c)
{
    // Overwriting in place keeps one entry per id, which the lookups rely on as they stop at the
    // first match.
    for (auto& [id, value] : _colors)
    {
        if (id == propertyId)
        {
            value = c;
            return;
        }
    }
    _colors.emplace_back(propertyId, c);
}

Color Material::getColor(int propertyId) const
{
    for (const auto& [id, value] : _colors)
    {
        if (id == propertyId)
        {
            return value;
        }
    }
    return Color::clear();
}

bool Material::hasColor(int propertyId) const
{
    return std::any_of(_colors.begin(), _colors.end(), [&](const auto& p) { return p.first == propertyId; });
}

std::shared_ptr<Material> Material::shared(std::string_view name)
{
    auto& all = sharedMaterials();
    auto it = all.find(name);
    if (it == all.end())
    {
        it = all.emplace(std::string(name), std::make_shared<Material>(std::string(name))).first;
    }
    return it->second;
}

// Holders of a shared_ptr keep their material; a later shared() with that name makes a new,
// separate one.
void Material::clearShared() { sharedMaterials().clear(); }

Color Material::drawColor() const
{
    Color c = color();
    if (hasColor(maskColorId()))
    {
        // Only red, green and blue are multiplied, so 0.5 under a mask of 0.5 gives 0.25; alpha
        // stays the main colour's.
        const Color mask = getColor(maskColorId());
        c.r *= mask.r;
        c.g *= mask.g;
        c.b *= mask.b;
    }
    return c;
}
} // namespace bt
