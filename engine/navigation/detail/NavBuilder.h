// The tiled bake: world-space triangles with Recast area ids in, Detour tile data out. Each tile
// is built on its own, so big scenes stay within Detour's per-tile limits and tiles can be built
// side by side.
#pragma once

#include "engine/navigation/NavBakeSettings.h"
#include "engine/navigation/detail/DetourHandles.h"

#include <string>
#include <vector>

namespace bt::detail
{
// Triangles to bake, grouped in chunks with their ground-plane bounds so a tile only looks at
// the chunks that reach it.
class NavGeometry
{
public:
    struct Chunk
    {
        float minX, minZ, maxX, maxZ;
        int firstTriangle, triangleCount;
    };

    // Adds triangles; areas holds one Recast area id per triangle (0 = blocks, not walkable).
    void add(const std::vector<float>& vertices, const std::vector<int>& triangles,
             const std::vector<unsigned char>& areas);
    bool empty() const { return _triangles.empty(); }
    bool hasWalkable() const { return _walkableCount > 0; }
    const std::vector<float>& vertices() const { return _vertices; }
    const std::vector<int>& triangles() const { return _triangles; }
    const std::vector<unsigned char>& areas() const { return _areas; }
    const std::vector<Chunk>& chunks() const { return _chunks; }
    const float* boundsMin() const { return _min; }
    const float* boundsMax() const { return _max; }

private:
    std::vector<float> _vertices;
    std::vector<int> _triangles;
    std::vector<unsigned char> _areas;
    std::vector<Chunk> _chunks;
    float _min[3] = {0, 0, 0};
    float _max[3] = {0, 0, 0};
    size_t _walkableCount = 0;
};

struct TileBlob
{
    TileBytes data;
    int size = 0;
};

struct BuiltMesh
{
    dtNavMeshParams params{};
    std::vector<TileBlob> tiles;
};

// Builds every tile that has walkable ground. False with the reason on a Recast failure or
// when the scene needs more tiles or polygons than Detour's 32-bit references allow.
bool buildNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings, BuiltMesh& out, std::string& error,
                  int threads = 1);

// Poly flags of a Recast area id: the game area's mask bit.
unsigned short flagsOfRecastArea(unsigned char recastArea);
} // namespace bt::detail
