/*
 * Keeps the named areas in a list whose index is the area number, refusing costs that are not
 * finite and positive.
 */
#include "engine/navigation/NavArea.h"

#include <cmath>

namespace bt
{
void NavAreaDef::describe(RecordBuilder<NavAreaDef>& r)
{
    r.field("name", &NavAreaDef::name).field("cost", &NavAreaDef::cost);
}

// The order must match WALKABLE, NOT_WALKABLE and ROAD, since those constants are used as indices.
void NavAreaTable::reset() { _areas = {{"Walkable", 1.0f}, {"NotWalkable", 1.0f}, {"Road", 1.0f}}; }

int NavAreaTable::find(std::string_view name) const
{
    for (size_t i = 0; i < _areas.size(); ++i)
    {
        if (_areas[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int NavAreaTable::define(std::string_view name, float cost)
{
    if (name.empty() || !std::isfinite(cost) || cost <= 0.0f)
    {
        return -1;
    }
    int area = find(name);
    if (area < 0)
    {
        // Only a new name needs room, so a full table of 16 still accepts cost changes. After
        // reset() the first new area gets index 3.
        if (count() >= NavAreas::MAX)
        {
            return -1;
        }
        _areas.push_back({std::string(name), cost});
        return count() - 1;
    }
    _areas[static_cast<size_t>(area)].cost = cost;
    return area;
}

const std::string& NavAreaTable::name(int area) const
{
    // A static string, because the function returns a reference that must outlive the call.
    static const std::string none;
    return area >= 0 && area < count() ? _areas[static_cast<size_t>(area)].name : none;
}

float NavAreaTable::cost(int area) const
{
    return area >= 0 && area < count() ? _areas[static_cast<size_t>(area)].cost : 1.0f;
}

bool NavAreaTable::setCost(int area, float cost)
{
    if (area < 0 || area >= count() || !std::isfinite(cost) || cost <= 0.0f)
    {
        return false;
    }
    _areas[static_cast<size_t>(area)].cost = cost;
    return true;
}
} // namespace bt
