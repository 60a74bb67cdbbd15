// How a scene's walkable geometry is turned into a navigation mesh: voxel sizes, the agent it is
// made for, and the tile size that lets a city-sized scene fit in many small tiles.
#pragma once

#include "engine/core/Reflect.h"

#include <cstdint>
#include <string>

namespace bt
{
struct NavBakeSettings
{
    float cellSize = 0.3f;       // metres per voxel across the ground
    float cellHeight = 0.2f;     // metres per voxel upwards
    float agentRadius = 0.5f;    // the mesh keeps this far from walls
    float agentHeight = 2.0f;    // clearance needed above the ground
    float agentMaxClimb = 0.4f;  // steps up to this height are walkable
    float agentMaxSlope = 45.0f; // degrees
    int32_t tileSize = 128;      // voxels along a tile's side
    float regionMinSize = 8.0f;  // voxels across; smaller islands are dropped
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;       // metres
    float edgeMaxError = 1.3f;         // voxels
    float detailSampleDistance = 6.0f; // voxels
    float detailSampleMaxError = 1.0f; // voxels of cell height

    static void describe(RecordBuilder<NavBakeSettings>& r);
    // False with the reason when a value is out of range.
    bool valid(std::string& why) const;
    float tileWorldSize() const { return static_cast<float>(tileSize) * cellSize; }
};
} // namespace bt
