// Named navigation areas with path costs. Indices are the game's own: "Walkable" is area 0, so its
// mask is 1. Recast's area ids (index + 1) stay inside the navigation layer.
#pragma once

#include "engine/core/Reflect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bt
{
namespace NavAreas
{
constexpr int WALKABLE = 0;
constexpr int NOT_WALKABLE = 1; // geometry in this area blocks but is never walked on
constexpr int ROAD = 2;
constexpr int MAX = 16; // query filters test 16 bits
constexpr uint32_t ALL = 0xFFFFFFFFu;
constexpr uint32_t mask(int area) { return area >= 0 && area < MAX ? (1u << area) : 0u; }
} // namespace NavAreas

// One area as content writes it: {"name": "Road", "cost": 1.5}.
struct NavAreaDef
{
    std::string name;
    float cost = 1.0f;
    static void describe(RecordBuilder<NavAreaDef>& r);
};

class NavAreaTable
{
public:
    NavAreaTable() { reset(); }

    // Walkable, NotWalkable and Road, all at cost 1.
    void reset();
    // -1 when no area has that name.
    int find(std::string_view name) const;
    // Adds an area or changes the cost of an existing one; -1 when the table is full or the cost
    // is not a positive number.
    int define(std::string_view name, float cost);
    int count() const { return static_cast<int>(_areas.size()); }
    const std::string& name(int area) const;
    float cost(int area) const;
    bool setCost(int area, float cost);
    bool walkable(int area) const { return area >= 0 && area < count() && area != NavAreas::NOT_WALKABLE; }
    const std::vector<NavAreaDef>& all() const { return _areas; }
    void assign(std::vector<NavAreaDef> areas) { _areas = std::move(areas); }

    static unsigned char recastId(int area) { return static_cast<unsigned char>(area + 1); }
    static int fromRecastId(unsigned char id) { return static_cast<int>(id) - 1; }

private:
    std::vector<NavAreaDef> _areas;
};
} // namespace bt
