/*
 * Holds a Detour mesh with its query and answers nearest-point and path questions on them. assign
 * puts a built mesh in place; without one, lookups return 0, false or Invalid. All searches share
 * one filter: samplePosition and calculatePath set its area mask themselves, while nearest uses
 * whatever mask was set last, so direct callers set it first. calculatePath snaps both ends, finds
 * a chain of polygons and straightens it into corners. It works in member buffers, so calls on one
 * state must not overlap.
 */
#include "engine/navigation/detail/NavMeshState.h"

#include <algorithm>
#include <cmath>

namespace bt::detail
{
namespace
{
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void NavMeshState::clear()
{
    // The query keeps a raw pointer to the mesh, so it goes first.
    query.reset();
    mesh.reset();
}

// Builds the new mesh and query on the side and moves them in only when both are ready. A failed
// call can still have taken some tiles out of `built`, so it cannot be assigned again.
bool NavMeshState::assign(BuiltMesh& built, std::string& error)
{
    RecastPtr<dtNavMesh> next(dtAllocNavMesh());
    if (!next || dtStatusFailed(next->init(&built.params)))
    {
        error = "Detour could not make a mesh of " + std::to_string(built.params.maxTiles) + " tiles";
        return false;
    }
    for (TileBlob& tile : built.tiles)
    {
        // With DT_TILE_FREE_DATA the mesh frees the tile's memory, but only if addTile succeeds.
        // Releasing our handle before knowing that would leak a refused tile.
        if (dtStatusFailed(next->addTile(tile.data.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
        {
            error = "Detour refused a tile (a duplicate or damaged tile)";
            return false; // tiles added so far are freed with the mesh; the rest by their owners
        }
        tile.data.release(); // owned by the mesh now
    }
    RecastPtr<dtNavMeshQuery> nextQuery(dtAllocNavMeshQuery());
    if (!nextQuery || dtStatusFailed(nextQuery->init(next.get(), MAX_SEARCH_NODES)))
    {
        error = "Detour could not make a query";
        return false;
    }
    // Replacing the query first destroys the old one while the mesh it points to still exists.
    query = std::move(nextQuery);
    mesh = std::move(next);
    return true;
}

void NavMeshState::applyCosts(const NavAreaTable& areas)
{
    for (int a = 0; a < NavAreas::MAX; ++a)
    {
        filter.setAreaCost(NavAreaTable::recastId(a), areas.cost(a));
    }
}

dtPolyRef NavMeshState::nearest(const Vec3& p, const Vec3& halfExtents, Vec3& point) const
{
    dtPolyRef ref = 0;
    // Detour reports success with a zero ref when the box holds no polygon, and then leaves the
    // point unwritten; callers must test the ref.
    if (!query || dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, &point.x)))
    {
        return 0;
    }
    return ref;
}

bool NavMeshState::samplePosition(const Vec3& p, Vec3& out, float maxDistance, uint32_t areaMask)
{
    out = p;
    if (!query || !finite(p) || !std::isfinite(maxDistance) || maxDistance <= 0.0f)
    {
        return false;
    }
    useMask(areaMask);
    Vec3 point{0.0f};
    // The search box is a cube and reaches farther at its corners than maxDistance. With a limit
    // of 1, a point offset by (0.9, 0, 0.9) fits the box but lies about 1.27 away and is refused.
    if (nearest(p, Vec3(maxDistance), point) == 0 || glm::length(point - p) > maxDistance)
    {
        return false;
    }
    out = point;
    return true;
}

PathStatus NavMeshState::calculatePath(const Vec3& a, const Vec3& b, const Vec3& snapExtents, uint32_t areaMask,
                                       NavPath& path, int maxCorners)
{
    path.clear();
    if (!query || !finite(a) || !finite(b))
    {
        return PathStatus::Invalid;
    }
    useMask(areaMask);
    Vec3 start{0.0f}, end{0.0f};
    const dtPolyRef startRef = nearest(a, snapExtents, start);
    const dtPolyRef endRef = nearest(b, snapExtents, end);
    if (!startRef || !endRef)
    {
        return PathStatus::Invalid;
    }
    int polyCount = 0;
    const dtStatus found =
        query->findPath(startRef, endRef, &start.x, &end.x, &filter, pathPolys.data(), &polyCount, MAX_PATH_POLYS);
    if (dtStatusFailed(found) || polyCount == 0)
    {
        return PathStatus::Invalid;
    }
    // A search that cannot reach the goal still succeeds, with a chain ending on some other
    // polygon, so the status alone does not prove arrival.
    const bool complete =
        pathPolys[static_cast<size_t>(polyCount - 1)] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (!complete)
    {
        // Walk to the point of the last reachable polygon nearest to the goal.
        query->closestPointOnPoly(pathPolys[static_cast<size_t>(polyCount - 1)], &b.x, &end.x, nullptr);
    }
    // A maxCorners of 0 becomes 1 and 5000 becomes 4096. The buffers only grow, with three floats
    // per corner: a cap of 256 needs 768.
    const int cap = std::clamp(maxCorners, 1, MAX_PATH_POLYS);
    if (cornerBuffer.size() < static_cast<size_t>(cap) * 3)
    {
        cornerBuffer.resize(static_cast<size_t>(cap) * 3);
        cornerFlags.resize(static_cast<size_t>(cap));
    }
    int cornerCount = 0;
    const dtStatus straight =
        query->findStraightPath(&start.x, &end.x, pathPolys.data(), polyCount, cornerBuffer.data(), cornerFlags.data(),
                                nullptr, &cornerCount, cap);
    if (dtStatusFailed(straight))
    {
        return PathStatus::Invalid;
    }
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
    {
        const float* c = &cornerBuffer[static_cast<size_t>(i) * 3];
        path.corners.emplace_back(c[0], c[1], c[2]);
    }
    path.status = complete ? PathStatus::Complete : PathStatus::Partial;
    return path.status;
}

std::vector<Vec3> NavMeshState::vertices() const
{
    std::vector<Vec3> out;
    if (!mesh)
    {
        return out;
    }
    const dtNavMesh& m = *mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
    {
        const dtMeshTile* tile = m.getTile(i);
        // getMaxTiles counts slots, not tiles; an empty slot has no header.
        if (!tile || !tile->header)
        {
            continue;
        }
        for (int v = 0; v < tile->header->vertCount; ++v)
        {
            const float* p = &tile->verts[v * 3];
            out.emplace_back(p[0], p[1], p[2]);
        }
    }
    return out;
}

int NavMeshState::tileCount() const
{
    int count = 0;
    if (mesh)
    {
        const dtNavMesh& m = *mesh;
        for (int i = 0; i < m.getMaxTiles(); ++i)
        {
            const dtMeshTile* tile = m.getTile(i);
            count += tile && tile->header ? 1 : 0;
        }
    }
    return count;
}
} // namespace bt::detail
