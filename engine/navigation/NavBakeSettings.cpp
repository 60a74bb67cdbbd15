/*
 * Lists the bake settings by name for reflection and checks them before a bake. valid() tests each
 * float against its own range, then the tile size, then the ratios between agent and voxel sizes,
 * and stops at the first failure with a message.
 */
#include "engine/navigation/NavBakeSettings.h"

#include <cmath>

namespace bt
{
void NavBakeSettings::describe(RecordBuilder<NavBakeSettings>& r)
{
    r.field("cellSize", &NavBakeSettings::cellSize)
        .field("cellHeight", &NavBakeSettings::cellHeight)
        .field("agentRadius", &NavBakeSettings::agentRadius)
        .field("agentHeight", &NavBakeSettings::agentHeight)
        .field("agentMaxClimb", &NavBakeSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavBakeSettings::agentMaxSlope)
        .field("tileSize", &NavBakeSettings::tileSize)
        .field("regionMinSize", &NavBakeSettings::regionMinSize)
        .field("regionMergeSize", &NavBakeSettings::regionMergeSize)
        .field("edgeMaxLength", &NavBakeSettings::edgeMaxLength)
        .field("edgeMaxError", &NavBakeSettings::edgeMaxError)
        .field("detailSampleDistance", &NavBakeSettings::detailSampleDistance)
        .field("detailSampleMaxError", &NavBakeSettings::detailSampleMaxError);
}

namespace
{
// Both ends are included; a NaN or an infinity lies in no range.
bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
} // namespace

bool NavBakeSettings::valid(std::string& why) const
{
    struct Check
    {
        const char* name;
        float value, lo, hi;
    };
    // The lower limits of cellSize and cellHeight do more than bound the detail: they keep the
    // divisions at the end of this function away from zero.
    const Check checks[] = {
        {"cellSize", cellSize, 0.01f, 10.0f},
        {"cellHeight", cellHeight, 0.01f, 10.0f},
        {"agentRadius", agentRadius, 0.0f, 50.0f},
        {"agentHeight", agentHeight, 0.01f, 100.0f},
        {"agentMaxClimb", agentMaxClimb, 0.0f, 50.0f},
        {"agentMaxSlope", agentMaxSlope, 0.0f, 89.9f},
        {"regionMinSize", regionMinSize, 0.0f, 1e4f},
        {"regionMergeSize", regionMergeSize, 0.0f, 1e4f},
        {"edgeMaxLength", edgeMaxLength, 0.0f, 1e4f},
        {"edgeMaxError", edgeMaxError, 0.1f, 100.0f},
        {"detailSampleDistance", detailSampleDistance, 0.0f, 1e3f},
        {"detailSampleMaxError", detailSampleMaxError, 0.0f, 1e3f},
    };
    // The first failing entry in table order is the one reported, and why is left untouched when
    // everything passes.
    for (const Check& c : checks)
    {
        if (!inRange(c.value, c.lo, c.hi))
        {
            why = std::string(c.name) + " must lie in " + std::to_string(c.lo) + " .. " + std::to_string(c.hi);
            return false;
        }
    }
    // Kept out of the table because it is an integer.
    if (tileSize < 16 || tileSize > 1024)
    {
        why = "tileSize must lie in 16 .. 1024 voxels";
        return false;
    }
    // Recast stores radius, height and climb in voxels of one byte or less.
    if (agentRadius / cellSize > 250.0f || agentHeight / cellHeight > 250.0f || agentMaxClimb / cellHeight > 250.0f)
    {
        // Values that pass on their own can still fail together: a radius of 2.6 with a cellSize
        // of 0.01 makes 260 voxels. The defaults are far below the limit, with a height of 2.0 /
        // 0.2 = 10 voxels.
        why = "agent sizes are too large for the cell size";
        return false;
    }
    return true;
}
} // namespace bt
