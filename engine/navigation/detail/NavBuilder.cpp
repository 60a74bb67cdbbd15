/*
 * Turns world-space triangles into Detour tile data, one grid tile at a time. Triangles are
 * gathered in chunks with ground-plane bounds; buildNavMesh lays a tile grid over the scene, lists
 * the chunks that reach each tile and has worker threads run buildTile on those lists. The workers
 * share the read-only input, an atomic tile counter, a failure flag and an error string behind a
 * mutex, and each result goes to its own slot. Once they are joined, the tiles that hold data are
 * collected and the mesh limits are derived from their number and the largest polygon count.
 */
#include "engine/navigation/detail/NavBuilder.h"

#include "engine/navigation/NavArea.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace bt::detail
{
namespace
{
// Counted in input triangles, so skipped ones leave a chunk smaller: 600 good triangles give
// chunks of 256, 256 and 88.
constexpr int TRIANGLES_PER_CHUNK = 256;

// Keeps Recast's error lines so a failed bake can say why.
class BuildContext : public rcContext
{
public:
    // Passing true switches on both logging and timers; only the logging is wanted here.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        // The length is tested before appending, so the message that crosses 1000 characters is
        // still kept whole and later ones are dropped.
        if (category == RC_LOG_ERROR && errors.size() < 1000)
        {
            errors.append(msg, static_cast<size_t>(len)).append("; ");
        }
    }
};

// The grid starts at the scene's minimum corner and is stored row by row: tile (x, z) has index z
// * width + x.
struct TileGrid
{
    float originX = 0, originZ = 0, tileWorld = 1;
    int width = 0, height = 0;
};

// Smallest power of two that is not below v: 5 gives 8, while 0 and 1 both give 1. v must not
// exceed 2^31, or p would wrap to 0 and the loop would not end.
unsigned int nextPow2(unsigned int v)
{
    unsigned int p = 1;
    while (p < v)
    {
        p <<= 1;
    }
    return p;
}

// Exact for powers of two, which is what nextPow2 returns: 1 gives 0 and 8 gives 3.
int log2Of(unsigned int pow2)
{
    int bits = 0;
    while ((1u << bits) < pow2)
    {
        ++bits;
    }
    return bits;
}

// Converts settings in world units to Recast's cell counts. The bounds stay zero here because they
// differ per tile; buildTile fills them in.
rcConfig tileConfig(const NavBakeSettings& s)
{
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // more able than the real one. With cellHeight 0.2, a height of 1.9 becomes 10 cells and a
    // climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are given as the side of a square in cells, while Recast wants its area: 8
    // becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Extra cells around the tile let erosion and region building see the neighbouring ground.
    // Without them every tile would be eroded away from its shared edges. A radius of 2 gives a
    // border of 5, so a 64-cell tile is 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Zero turns off the extra height samples; larger values are scaled from cells to world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return cfg;
}

// One tile through the Recast pipeline. An empty blob means the tile has no walkable ground.
bool buildTile(const NavGeometry& geo, const std::vector<int>& chunkIds, const NavBakeSettings& s, const TileGrid& grid,
               int tx, int tz, TileBlob& out, std::string& error)
{
    // One context per tile keeps the error text of parallel builds apart.
    BuildContext ctx;
    rcConfig cfg = tileConfig(s);
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The ground-plane box is the tile widened by the border, and the height range is that of the
    // whole scene. With origin 0, tiles of 16 and a border of 1, tile 1 spans 15 to 33.
    cfg.bmin[0] = grid.originX + static_cast<float>(tx) * grid.tileWorld - border;
    cfg.bmin[1] = geo.boundsMin()[1];
    cfg.bmin[2] = grid.originZ + static_cast<float>(tz) * grid.tileWorld - border;
    cfg.bmax[0] = grid.originX + static_cast<float>(tx + 1) * grid.tileWorld + border;
    cfg.bmax[1] = geo.boundsMax()[1];
    cfg.bmax[2] = grid.originZ + static_cast<float>(tz + 1) * grid.tileWorld + border;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    {
        error = "out of memory for a heightfield";
        return false;
    }
    const int vertexCount = static_cast<int>(geo.vertices().size() / 3);
    for (int id : chunkIds)
    {
        const NavGeometry::Chunk& c = geo.chunks()[static_cast<size_t>(id)];
        // Triangle indices refer to the shared vertex array, so the whole array is passed while
        // triangles and areas start at the chunk.
        if (!rcRasterizeTriangles(&ctx, geo.vertices().data(), vertexCount,
                                  geo.triangles().data() + c.firstTriangle * 3, geo.areas().data() + c.firstTriangle,
                                  c.triangleCount, *solid, cfg.walkableClimb))
        {
            error = "rasterizing failed: " + ctx.errors;
            return false;
        }
    }
    // This filter must run before the ledge filter, because it makes spans walkable again and
    // would otherwise undo ledges already removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    {
        error = "compacting failed: " + ctx.errors;
        return false;
    }
    // The compact heightfield replaces this one, so it is freed early to lower the peak memory of
    // each worker.
    solid.reset();
    // No walkable span is a normal result, so the tile succeeds with an empty blob.
    if (chf->spanCount == 0)
    {
        return true;
    }
    // The order matters: distances are measured on the eroded area, and the regions grow from
    // those distances.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    {
        error = "regions failed: " + ctx.errors;
        return false;
    }
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    {
        error = "contours failed: " + ctx.errors;
        return false;
    }
    if (contours->nconts == 0)
    {
        return true;
    }
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
    {
        error = "polygons failed: " + ctx.errors;
        return false;
    }
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    {
        error = "detail mesh failed: " + ctx.errors;
        return false;
    }
    if (pmesh->npolys == 0)
    {
        return true;
    }
    // Detour indexes vertices with 16 bits and would refuse this tile anyway; testing here gives a
    // reason the user can act on.
    if (pmesh->nverts >= 0xffff)
    {
        error = "a tile has too many vertices; use a smaller tileSize";
        return false;
    }
    // Recast leaves the flags at zero, and a polygon without flags passes no Detour query filter.
    for (int i = 0; i < pmesh->npolys; ++i)
    {
        pmesh->flags[i] = flagsOfRecastArea(pmesh->areas[i]);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour's tile y runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off the polygon mesh bounds, so these are the tile's own
    // bounds and not the widened ones in cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
    {
        error = "Detour refused a tile";
        return false;
    }
    // From here the blob owns the buffer that Detour allocated.
    out.data.reset(data);
    out.size = size;
    return true;
}

// For each tile, the chunks whose bounds (widened by the tile border) reach it.
std::vector<std::vector<int>> chunksPerTile(const NavGeometry& geo, const TileGrid& grid, float border)
{
    std::vector<std::vector<int>> lists(static_cast<size_t>(grid.width * grid.height));
    for (size_t i = 0; i < geo.chunks().size(); ++i)
    {
        const NavGeometry::Chunk& c = geo.chunks()[i];
        // floor is needed because a cast alone would round negative values towards zero. With
        // origin 0, tiles of 16 and a border of 1, a chunk from 16.5 to 20 gives tiles 0 to 1: it
        // lies in tile 1 but reaches the border of tile 0.
        const int x0 = std::max(0, static_cast<int>(std::floor((c.minX - border - grid.originX) / grid.tileWorld)));
        const int x1 =
            std::min(grid.width - 1, static_cast<int>(std::floor((c.maxX + border - grid.originX) / grid.tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor((c.minZ - border - grid.originZ) / grid.tileWorld)));
        const int z1 =
            std::min(grid.height - 1, static_cast<int>(std::floor((c.maxZ + border - grid.originZ) / grid.tileWorld)));
        for (int z = z0; z <= z1; ++z)
        {
            for (int x = x0; x <= x1; ++x)
            {
                lists[static_cast<size_t>(z * grid.width + x)].push_back(static_cast<int>(i));
            }
        }
    }
    return lists;
}
} // namespace

// Appends one mesh, shifting its indices past the vertices already held. Triangles without an area
// id, and those with bad indices or non-finite corners, are left out.
void NavGeometry::add(const std::vector<float>& vertices, const std::vector<int>& triangles,
                      const std::vector<unsigned char>& areas)
{
    const int base = static_cast<int>(_vertices.size() / 3);
    const int count = static_cast<int>(vertices.size() / 3);
    const size_t triangleCount = std::min(triangles.size() / 3, areas.size());
    auto usable = [&](const int* tri)
    {
        for (int k = 0; k < 3; ++k)
        {
            // The index is checked before the vertex is read through it.
            if (tri[k] < 0 || tri[k] >= count)
            {
                return false;
            }
            const float* p = &vertices[static_cast<size_t>(tri[k]) * 3];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            {
                return false;
            }
        }
        return true;
    };
    // Even vertices that no triangle uses are copied, so base + index stays correct for the rest.
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.begin() + count * 3);
    for (size_t t = 0; t < triangleCount; t += TRIANGLES_PER_CHUNK)
    {
        // The bounds start inverted so the first corner sets them. firstTriangle counts accepted
        // triangles, since _areas grows by one for each.
        Chunk c{1e30f, 1e30f, -1e30f, -1e30f, static_cast<int>(_areas.size()), 0};
        for (size_t i = t; i < std::min(triangleCount, t + TRIANGLES_PER_CHUNK); ++i)
        {
            const int* tri = &triangles[i * 3];
            if (!usable(tri))
            {
                continue; // broken input is skipped rather than handed to Recast
            }
            for (int k = 0; k < 3; ++k)
            {
                _triangles.push_back(base + tri[k]);
                const float* p = &vertices[static_cast<size_t>(tri[k]) * 3];
                for (int axis = 0; axis < 3; ++axis)
                {
                    // _areas is still empty during the first accepted triangle, so its first
                    // corner replaces the initial zeros. Otherwise the bounds would always include
                    // the world origin.
                    _min[axis] = _areas.empty() && k == 0 ? p[axis] : std::min(_min[axis], p[axis]);
                    _max[axis] = _areas.empty() && k == 0 ? p[axis] : std::max(_max[axis], p[axis]);
                }
                c.minX = std::min(c.minX, p[0]);
                c.maxX = std::max(c.maxX, p[0]);
                c.minZ = std::min(c.minZ, p[2]);
                c.maxZ = std::max(c.maxZ, p[2]);
            }
            _areas.push_back(areas[i]);
            _walkableCount += areas[i] != RC_NULL_AREA ? 1 : 0;
            ++c.triangleCount;
        }
        if (c.triangleCount > 0)
        {
            _chunks.push_back(c);
        }
    }
}

// Area 3 gives bit 8. An id outside the table gives 0, which no include mask matches.
unsigned short flagsOfRecastArea(unsigned char recastArea)
{
    const int area = NavAreaTable::fromRecastId(recastArea);
    return area >= 0 && area < NavAreas::MAX ? static_cast<unsigned short>(1u << area) : 0;
}

// Every failure leaves out.tiles empty. The error string is written only on failure.
bool buildNavMesh(const NavGeometry& geo, const NavBakeSettings& s, BuiltMesh& out, std::string& error, int threads)
{
    out = BuiltMesh{};
    if (!geo.hasWalkable())
    {
        error = "no navigation input gives walkable ground";
        return false;
    }
    TileGrid grid;
    grid.tileWorld = s.tileWorldSize();
    grid.originX = geo.boundsMin()[0];
    grid.originZ = geo.boundsMin()[2];
    // Rounds up so the far edge is covered: 33 units with tiles of 16 need 3. Ground with no
    // extent along an axis still gets one tile.
    grid.width = std::max(1, static_cast<int>(std::ceil((geo.boundsMax()[0] - grid.originX) / grid.tileWorld)));
    grid.height = std::max(1, static_cast<int>(std::ceil((geo.boundsMax()[2] - grid.originZ) / grid.tileWorld)));
    // The product is taken in 64 bits because two large int sizes could overflow.
    if (static_cast<long long>(grid.width) * grid.height > (1 << 20))
    {
        error = "the scene needs more than a million tiles; use a larger tileSize or cellSize";
        return false;
    }
    // Taken from the same config buildTile uses, so the chunk lists reach exactly as far as the
    // tile bounds.
    const float border = static_cast<float>(tileConfig(s).borderSize) * s.cellSize;
    const std::vector<std::vector<int>> lists = chunksPerTile(geo, grid, border);

    // Sized up front and never resized while workers run, so each can write its slot without a
    // lock.
    std::vector<TileBlob> built(lists.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    auto work = [&]
    {
        // Each index is handed out once. After a failure no new tile is started, but tiles under
        // way still finish; if several fail, the last one to take the lock leaves its message.
        for (size_t i = next++; i < lists.size() && !failed; i = next++)
        {
            if (lists[i].empty())
            {
                continue;
            }
            std::string tileError;
            // Undoes the row-by-row index: 7 in a grid 3 wide is tile 1,2.
            const int tx = static_cast<int>(i) % grid.width, tz = static_cast<int>(i) / grid.width;
            if (!buildTile(geo, lists[i], s, grid, tx, tz, built[i], tileError))
            {
                std::lock_guard<std::mutex> lock(errorLock);
                error = "tile " + std::to_string(tx) + "," + std::to_string(tz) + ": " + tileError;
                failed = true;
            }
        }
    };
    // The calling thread is one of the workers, so a count of 1 starts no thread.
    const int workers = std::clamp(threads, 1, 16);
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w)
    {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& t : pool)
    {
        t.join();
    }
    if (failed)
    {
        return false;
    }

    // The polygon limit applies to every tile alike, so the largest tile decides it.
    int maxPolys = 1;
    for (TileBlob& t : built)
    {
        if (t.data)
        {
            maxPolys = std::max(maxPolys, reinterpret_cast<const dtMeshHeader*>(t.data.get())->polyCount);
            out.tiles.push_back(std::move(t));
        }
    }
    if (out.tiles.empty())
    {
        error = "the walkable ground is too small or too cramped for the agent";
        return false;
    }
    const unsigned int tileSlots = nextPow2(static_cast<unsigned int>(out.tiles.size()));
    const unsigned int polySlots = nextPow2(static_cast<unsigned int>(maxPolys));
    // Detour needs at least 10 of the 32 reference bits for its salt, which leaves 22. For
    // example, 3000 tiles round to 4096 (12 bits) and 500 polygons to 512 (9 bits): 21 fits.
    if (log2Of(tileSlots) + log2Of(polySlots) > 22)
    {
        error = "too many tiles and polygons for 32-bit references; use a larger cellSize or fewer tiles";
        out.tiles.clear();
        return false;
    }
    // The same origin and tile size as in the bake, so Detour maps a position to the tile built
    // for it.
    out.params.orig[0] = grid.originX;
    out.params.orig[1] = geo.boundsMin()[1];
    out.params.orig[2] = grid.originZ;
    out.params.tileWidth = grid.tileWorld;
    out.params.tileHeight = grid.tileWorld;
    out.params.maxTiles = static_cast<int>(tileSlots);
    out.params.maxPolys = static_cast<int>(polySlots);
    return true;
}
} // namespace bt::detail
